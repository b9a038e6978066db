// The link's preset store on the console's preset files (CZB_FileData): relative names resolve in
// the working directory, with the store directory as the second place.
#pragma once

#include "link/PresetStore.h"

class PresetFileStore final : public PresetStore {
public:
    // An empty working directory is the process's current directory at each operation; an empty
    // store directory is DefaultStoreDirectory().
    explicit PresetFileStore(std::filesystem::path workingDirectory = {}, std::filesystem::path storeDirectory = {});

    std::optional<std::filesystem::path> SaveModeFile(const std::filesystem::path &name, int model,
                                                      const std::vector<int32_t> &values) override;
    PresetFileLoad LoadModeFile(const std::filesystem::path &name) override;

private:
    const std::filesystem::path workingDirectory_, storeDirectory_;
};
