// Preset files (".vxb": one complete register set, nibble-encoded and CRC-protected), the
// language settings file "Language.ini", and the store directory that backs up both when the
// working directory cannot be used.
#pragma once

#include "device/RegisterLayout.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Result codes of the preset file operations.
enum : int {
    MODE_FILE_OK = 0,
    MODE_FILE_EXISTS = 1,        // write: a file of that name exists, nothing written
    MODE_FILE_EMPTY_NAME = 2,    // the name is empty
    MODE_FILE_CANNOT_OPEN = 4,   // read: missing, not a regular file, or not readable
    MODE_FILE_CANNOT_CREATE = 5, // write: cannot be created or written (a directory in the way)
    MODE_FILE_CHECKSUM = 6,      // read: the CRC does not match the content
    MODE_FILE_DAMAGED = 7,       // read: shorter than its header declares, or over the size cap
    MODE_FILE_OTHER_VERSION = 8, // read: the register count is not the model's (damaged, or a file
                                 // of another version)
    MODE_FILE_READ_ONLY = 9,     // replace: the file is read-only, nothing written
};

// A short English name of a result code ("checksum mismatch"); "unknown result" for others.
const char *ModeFileResultName(int code);

// Every file the program writes holds all registers of the image, their data at this offset of
// the decoded content; such a file is kPresetFileSize bytes long.
constexpr int32_t kPresetRegisterCount = REGISTER_COUNT;
constexpr int32_t kPresetDataOffset = 512;
constexpr size_t kPresetFileSize = 6830;
// Files above this size are refused unread (MODE_FILE_DAMAGED).
constexpr size_t kMaxPresetFileSize = size_t{16} << 20;

// Local date and time, 16 bits per field. Files keep year, month, day, hour, minute and second;
// dayOfWeek (0 = Sunday) and millisecond are not stored.
struct PresetTime {
    uint16_t year = 0;
    uint16_t month = 0;
    uint16_t dayOfWeek = 0;
    uint16_t day = 0;
    uint16_t hour = 0;
    uint16_t minute = 0;
    uint16_t second = 0;
    uint16_t millisecond = 0;
    bool operator==(const PresetTime &) const = default;
};

// The local time now.
PresetTime PresetTimeNow();

// The header fields of a preset file, as stored (all 32-bit little-endian but the one-byte lock
// flag; the time fields are 32 bits in the file and kept as their low 16 bits).
struct PresetHeader {
    int32_t dataOffset = kPresetDataOffset;
    int32_t count = 0;
    int32_t modelCode = 0;
    int32_t reserved1 = 0;
    int32_t lockFlag = 0;
    int32_t reserved2 = 0;
    PresetTime time;
};

// Decodes the bytes of a preset file. Returns
//   MODE_FILE_OK: header and values filled (values widened from 16 bits without sign);
//   MODE_FILE_CHECKSUM: header filled, values untouched;
//   MODE_FILE_OTHER_VERSION: a register count other than kPresetRegisterCount; header and
//   values untouched;
//   MODE_FILE_DAMAGED: too short for the header fields, a data offset that is negative or
//   reaches past the decoded content, or more than kMaxPresetFileSize bytes; header and values
//   untouched.
// Only whole byte pairs are decoded: a lone last byte is ignored. Never reads outside
// [data, data + size).
int DecodePresetBytes(const uint8_t *data, size_t size, PresetHeader &header, std::vector<int32_t> &values);

// The store directory derived from the temporary-files path, the rule of the Windows build: the
// part before the first "Temp" (case-sensitive), or nothing, followed by "CP950\".
// "C:\Users\a\AppData\Local\Temp\" gives "C:\Users\a\AppData\Local\CP950\".
std::string StoreDirectoryFromTempPath(std::string tempPath);

// The store directory of this platform, ending in a separator. On Windows the rule above; on
// other systems $XDG_DATA_HOME/mvt330/CP950/, else $HOME/.local/share/mvt330/CP950/ (the rule
// above would point inside the working directory there and defeat the fallback), else the
// relative "CP950/".
std::filesystem::path DefaultStoreDirectory();

class CZB_FileData {
public:
    // Working directory: the process's current directory now; store: DefaultStoreDirectory().
    CZB_FileData();
    CZB_FileData(std::filesystem::path workingDirectory, std::filesystem::path storeDirectory);

    // Relative names, and a relative store directory, resolve against the working directory.
    void SetWorkingDirectory(std::filesystem::path directory);
    const std::filesystem::path &WorkingDirectory() const { return workingDirectory_; }
    void SetStoreDirectory(std::filesystem::path directory);
    // The store directory, resolved, ending in a separator.
    std::filesystem::path GetStoreDirectory() const;

    // Settings file "<stem>.ini", section "CP950". A working directory's settings file that is a
    // symbolic link is neither read nor written (a link may point at any file the user can
    // write): the store directory's copy stands in for it, and standard error says so once.
    //
    // The language index of key "Language" in the working directory's "Language.ini"; when that
    // gives below 0, the store directory's copy; -1 when neither holds it. A value that is not a
    // number reads as 0.
    int ReadLanguageSetting() const;
    // Writes the key into the working directory's file and then the copy into the store
    // directory if that exists. When the working directory's file cannot be written, the copy
    // is written all the same, creating the store directory, so that the value is not lost.
    // Returns whether at least one file now holds the value.
    bool WriteSettingString(std::string_view key, const std::filesystem::path &stem, std::string_view value) const;
    // The value of a key in "<stem>.ini", section "CP950": the working directory's file first,
    // then the store directory's copy; nothing when neither holds the key.
    std::optional<std::string> ReadSettingString(std::string_view key, const std::filesystem::path &stem) const;
    bool WriteSettingInt(std::string_view key, const std::filesystem::path &stem, int value) const;

    // Preset files. Names are relative (to the working directory) or absolute. A relative name
    // has a second place, the store directory followed by the name; an absolute name has none.
    //
    // 0 written; 1 a file of that name exists (untouched); 2 empty name; 5 cannot be created or
    // written (a partly written file is removed). Writes kPresetRegisterCount values, each as
    // its low 16 bits, with the model code, lock flag, reserved fields and save time, and
    // flushes them to the disk.
    int WriteModeFile(const std::filesystem::path &name, std::span<const int32_t, kPresetRegisterCount> values);
    // Writes the file under the name only (never in the store directory), replacing a regular
    // file there in one step: the new file is written in full beside it and renamed over it,
    // keeping the old file's permissions, so a write that fails leaves the old file as it was.
    // A name that is a symbolic link keeps its link: the file it leads to is replaced.
    // 0 written; 1 a file of that name exists and cannot be replaced (the folder refuses the
    // change); 2 empty name; 5 cannot be created or written, or something other than a regular
    // file is under the name; 9 the file is read-only (IsReadOnlyFile), left as it was.
    int ReplaceModeFile(const std::filesystem::path &name, std::span<const int32_t, kPresetRegisterCount> values);
    // 0 read, members replaced; 2 empty name; 4 cannot open; 6 checksum mismatch (header
    // members replaced, values kept); 7 damaged or oversized, 8 not the model's register count
    // (members unchanged for both).
    int ReadModeFile(const std::filesystem::path &name);
    // Removes an existing file of the name (RemoveModeFile), writes it; when that reports 5,
    // writes the name in the store directory, creating the directory. The code of the last
    // write. The files end as those steps leave them, but each is replaced in one step
    // (ReplaceModeFile) and what RemoveModeFile would delete elsewhere goes only once the new
    // file is in place, so a save that fails keeps the old file. A result of 1 leaves both files
    // as they were: the file under the name could not be replaced, or it could not be written
    // and the store directory holds a copy. A read-only file under the name is left as it is: 9.
    int SaveModeFile(const std::filesystem::path &name, std::span<const int32_t, kPresetRegisterCount> values);
    // ReadModeFile on the name; when that reports 4, on the name in the store directory.
    int LoadModeFile(const std::filesystem::path &name);
    // Deletes the regular file under the name, else the one in the store directory. Never
    // deletes a directory. Returns whether a file was deleted.
    bool RemoveModeFile(const std::filesystem::path &name);
    // A regular file exists under the name or in the store directory.
    bool ModeFileExists(const std::filesystem::path &name) const;
    // The full path of the file: under the name if a regular file is there, else in the store
    // directory if one is there, else the path under the name (where a save would put it).
    std::filesystem::path GetModeFilePath(const std::filesystem::path &name) const;

    // Whether writes reuse the filler, symbol table and closing bytes of the file ReadModeFile
    // last read whole, when it has the size and layout of the files written here: that file
    // written back with the values and header fields it was read with is then the same file,
    // byte for byte, and an edit changes only the bytes that hold what it changed. Off by
    // default: every file written gets bytes drawn anew.
    void SetKeepLayout(bool keep) { keepLayout_ = keep; }

    const std::string &Extension() const { return extension_; }
    const PresetTime &SaveTime() const { return saveTime_; }
    void SetSaveTime(const PresetTime &time) { saveTime_ = time; }
    const PresetTime &FileTime() const { return fileTime_; }
    const std::vector<int32_t> &Values() const { return values_; }
    int32_t Count() const { return count_; }
    int32_t DataOffset() const { return dataOffset_; }
    int32_t ModelCode() const { return modelCode_; }
    void SetModelCode(int32_t code) { modelCode_ = code; }
    // One byte in the file: 1 marks data protected by a password.
    int32_t LockFlag() const { return lockFlag_; }
    void SetLockFlag(uint8_t flag) { lockFlag_ = flag; }
    int32_t Reserved1() const { return reserved1_; }
    void SetReserved1(int32_t value) { reserved1_ = value; }
    int32_t Reserved2() const { return reserved2_; }
    void SetReserved2(int32_t value) { reserved2_ = value; }

private:
    std::filesystem::path resolve(const std::filesystem::path &name) const;
    // The working directory's settings file of that name; empty when it is a symbolic link,
    // which is said once per process on standard error.
    std::filesystem::path settingsFile(const std::filesystem::path &fileName) const;
    std::filesystem::path storeDirectory() const;
    // The name inside the store directory; empty for an absolute name.
    std::filesystem::path storePath(const std::filesystem::path &name) const;
    std::vector<uint8_t> encode(std::span<const int32_t, kPresetRegisterCount> values);
    bool keepsLayout() const;

    std::filesystem::path workingDirectory_;
    std::filesystem::path storeDirectory_;
    std::mt19937 random_;

    std::string extension_ = ".vxb";
    PresetTime saveTime_;
    PresetTime fileTime_;
    std::vector<int32_t> values_;
    int32_t count_ = 0;
    int32_t dataOffset_ = kPresetDataOffset;
    int32_t modelCode_ = 0;
    int32_t lockFlag_ = 0;
    int32_t reserved1_ = 0;
    int32_t reserved2_ = 0;
    bool keepLayout_ = false;
    std::vector<uint8_t> fileBytes_; // of the file last read whole
};
