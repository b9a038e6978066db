/*
 * Reads the update settings key by key, so the host may come from one file and the frame mark from
 * the other.
 */
#include "update/UpdateSettings.h"

#include "presets/IniFile.h"

namespace {
constexpr char kSettingsFile[] = "Language.ini";
}

UpdateSettings ReadUpdateSettings(const std::filesystem::path &workingDirectory,
                                  const std::filesystem::path &storeDirectory)
{
    auto read = [&](const char *key) {
        std::optional<std::string> value =
            ReadProfileString(workingDirectory / kSettingsFile, kUpdateSettingsSection, key);
        // An empty value counts as missing here.
        if ((!value || value->empty()) && !storeDirectory.empty())
            value = ReadProfileString(storeDirectory / kSettingsFile, kUpdateSettingsSection, key);
        return value.value_or(std::string());
    };
    UpdateSettings settings;
    settings.host = read("Host");
    // Assigned only when found, so the default mark survives; its form is not checked here.
    if (std::string mark = read("FrameMark"); !mark.empty())
        settings.frameMark = mark;
    return settings;
}
