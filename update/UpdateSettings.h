// Where the update check looks: section "Update" of the settings file "Language.ini", beside
// the language. Keys:
//   Host=<host name or address of the update server>   no default: without it nothing is asked
//   FrameMark=<two ASCII letters that open every frame> default "MV"
// Each key is read from the working directory's file, else from the store directory's copy.
// The publisher's key is not a setting: it is fixed when the program is built (UpdateBuild.h),
// so a settings file can name another server but never make the program trust another key.
#pragma once

#include <filesystem>
#include <string>

constexpr char kUpdateSettingsSection[] = "Update";
constexpr char kDefaultFrameMark[] = "MV";

struct UpdateSettings {
    std::string host;
    std::string frameMark = kDefaultFrameMark;
};

UpdateSettings ReadUpdateSettings(const std::filesystem::path &workingDirectory,
                                  const std::filesystem::path &storeDirectory);
