// A preset file opened for editing without a processor. The simulated processor takes the file's
// settings and the console edits them there as on a device; a save writes the register image's
// settings back into the file.
#pragma once

#include "presets/CZB_FileData.h"

#include <filesystem>
#include <vector>

class RegisterImage;
class SimulatedProcessor;

class OfflineFile {
public:
    enum class Opened {
        Ok,
        NotRead,      // missing, damaged, or its checksum does not match
        OtherVersion, // does not hold the model's register set: damaged or of another version
        Locked,       // protected by a password
        OtherModel,   // saved from another model
    };

    // Reads the file; Ok only for a whole, unlocked file of the model. Nothing is kept otherwise.
    Opened Open(const std::filesystem::path &path, int model);
    const std::filesystem::path &Path() const { return path_; }
    // Every register as the file holds it (as last opened or saved).
    const std::vector<int32_t> &Values() const { return values_; }

    // The processor's settings take the file's values. The link's first full read brings them
    // into every page.
    void LoadInto(SimulatedProcessor &processor) const;
    // A register arrived from the processor: from now on the image holds the file's setting.
    void Arrived(int reg);
    // Whether a setting in the image differs from the file as last opened or saved.
    bool Edited(const RegisterImage &image) const;
    // Writes the image's settings back into the file, the other registers as the file holds
    // them, replacing the file in one step (a failed write keeps the old file). Unedited, the
    // file is written as it was, its save time included, byte for byte; an edited file gets the
    // time of this save. A MODE_FILE_* code; MODE_FILE_READ_ONLY leaves a read-only file as
    // it is.
    int Save(const RegisterImage &image);
    // Writes the file as Save does, but under another path (replacing a file there), which is
    // from then on the path of the open file. A MODE_FILE_* code; on a failure the open file
    // stays the one it was.
    int SaveAs(const RegisterImage &image, const std::filesystem::path &path);

private:
    std::vector<int32_t> valuesFrom(const RegisterImage &image) const;
    bool holdsImageValue(int reg) const;

    std::filesystem::path path_;
    CZB_FileData file_;
    std::vector<int32_t> values_; // every register, as the file holds it now
    // Registers the link has read since the file was opened; until then the image does not yet
    // hold the file's value, and the file keeps its own.
    std::vector<bool> arrived_;
};
