// Preset files for the link.
#include "presets/PresetFileStore.h"

#include "presets/CZB_FileData.h"

#include <span>

namespace {

// Saves and loads mode files through a CZB_FileData that openFiles makes afresh for each call, so
// no register values, model code or lock flag carry over from one operation to the next. The two
// directories are the only state kept between calls, and an empty one is left unset so that
// CZB_FileData applies its own default. A failed save comes back as an empty optional, and a load
// reports its outcome in the returned status.
CZB_FileData openFiles(const std::filesystem::path &workingDirectory, const std::filesystem::path &storeDirectory)
{
    CZB_FileData files;
    if (!workingDirectory.empty())
        files.SetWorkingDirectory(workingDirectory);
    if (!storeDirectory.empty())
        files.SetStoreDirectory(storeDirectory);
    return files;
}

} // namespace

PresetFileStore::PresetFileStore(std::filesystem::path workingDirectory, std::filesystem::path storeDirectory)
    : workingDirectory_(std::move(workingDirectory)), storeDirectory_(std::move(storeDirectory))
{
}

std::optional<std::filesystem::path> PresetFileStore::SaveModeFile(const std::filesystem::path &name, int model,
                                                                   const std::vector<int32_t> &values)
{
    // Has to precede the fixed-extent span below, which would otherwise read past the end of a
    // shorter vector. Values beyond kPresetRegisterCount are not saved.
    if (values.size() < size_t(kPresetRegisterCount))
        return std::nullopt;
    CZB_FileData files = openFiles(workingDirectory_, storeDirectory_);
    files.SetModelCode(model);
    if (files.SaveModeFile(name, std::span<const int32_t, kPresetRegisterCount>(values.data(), kPresetRegisterCount)) !=
        MODE_FILE_OK)
        return std::nullopt;
    return files.GetModeFilePath(name);
}

PresetFileLoad PresetFileStore::LoadModeFile(const std::filesystem::path &name)
{
    CZB_FileData files = openFiles(workingDirectory_, storeDirectory_);
    switch (files.LoadModeFile(name)) {
    case MODE_FILE_OK:
        // A lock flag of exactly 1 counts as locked; another value reads as unlocked.
        return {PresetFileLoad::Status::Read, {files.ModelCode(), files.LockFlag() == 1, files.Values()}};
    case MODE_FILE_OTHER_VERSION:
        return {PresetFileLoad::Status::OtherVersion, {}};
    default:
        return {};
    }
}
