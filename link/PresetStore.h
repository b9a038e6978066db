// Preset files as the link needs them: it saves the device's registers into one and uploads one
// into the device. The link's owner gives it the store, so the link knows no file format.
// Called on the link thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

struct PresetFileContent {
    int model = 0;               // the identifier of the device the file was saved from
    bool locked = false;         // protected by a password
    std::vector<int32_t> values; // by register number, one per register of the image
};

// A preset file as the store found it.
struct PresetFileLoad {
    enum class Status {
        Read,
        NotRead,      // missing, damaged, or its checksum does not match
        OtherVersion, // it does not hold the model's register set: damaged or of another version
    };
    Status status = Status::NotRead;
    PresetFileContent content; // when read
};

class PresetStore {
public:
    virtual ~PresetStore() = default;

    // Saves the registers (one value per register of the image, from 0) as the preset file
    // `name` of device model `model`. The full path of the file written; nothing when it could
    // not be written.
    virtual std::optional<std::filesystem::path> SaveModeFile(const std::filesystem::path &name, int model,
                                                              const std::vector<int32_t> &values) = 0;
    // The preset file `name`, or why it cannot be used.
    virtual PresetFileLoad LoadModeFile(const std::filesystem::path &name) = 0;
};
