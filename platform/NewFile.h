// New files written through to the disk. C++ only: the preset files below the widgets use it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <random>
#include <span>

enum class NewFileResult {
    Written,    // the file holds the bytes and they have been flushed to the disk
    NotCreated, // no file could be created under the path (something is there, or the folder refuses)
    NotWritten, // the file was created but the bytes could not all be written or flushed (a full
                // disk, an I/O error); it has been removed again
    ReadOnly,   // ReplaceFile: the file to replace is read-only (IsReadOnlyFile); nothing written
};

// Creates a file under the path, which must name nothing yet (not even a dangling link: nothing
// is followed or replaced), writes the bytes, and flushes them to the disk before closing it, so
// that a rename of the file that follows never publishes a file whose content is not yet stored.
// The file gets the mode of a newly created file (0666 less the umask on POSIX systems).
NewFileResult WriteNewFile(const std::filesystem::path &path, std::span<const uint8_t> bytes);

// Puts the bytes under the path in one step: they are written in full to a new, hidden file
// beside it (".mvt330-<12 hex digits>.tmp", the digits drawn from `random`; the name does not
// grow with the path's, so it fits wherever that fits), flushed to the disk, given the
// permissions of the regular file under the path if one is there, and renamed over it. Until
// the rename the old file stays as it was, and after any failure it still does, with nothing
// left beside it. A path that is a symbolic link keeps its link: the file it leads to is
// replaced (the new file written beside that file). NotCreated: something other than a regular
// file is under the path or at the end of its link (a directory, a dangling link), or the
// folder refuses the new file or the rename; ReadOnly: the file is read-only; NotWritten: the
// bytes could not all be written or flushed.
NewFileResult ReplaceFile(const std::filesystem::path &path, std::span<const uint8_t> bytes, std::mt19937 &random);

// Whether the regular file under the path (through links) is read-only: its mode grants this
// user no write permission (judged by the bits alone, also for the administrator, whom the
// system would let write), or it lies on a file system mounted read-only. False for anything
// that is not a regular file.
bool IsReadOnlyFile(const std::filesystem::path &path);

// The same for a file written piece by piece: Create makes the file under a path that names
// nothing yet, Append adds bytes, Finish flushes and closes it (false, and the file removed, when
// any step failed). A writer that goes away unfinished removes its file.
class NewFileWriter {
public:
    NewFileWriter() = default;
    ~NewFileWriter();
    NewFileWriter(const NewFileWriter &) = delete;
    NewFileWriter &operator=(const NewFileWriter &) = delete;

    bool Create(const std::filesystem::path &path);
    bool Append(std::span<const uint8_t> bytes);
    // Gives the open file the permissions (fchmod on its descriptor, so the file written is the
    // one changed, whatever its name may meanwhile stand for). No-op on Windows.
    bool SetPermissions(std::filesystem::perms permissions);
    bool Finish();
    // Closes and removes the file.
    void Abandon();
    bool IsOpen() const { return fd_ >= 0; }

private:
    std::filesystem::path path_;
    int fd_ = -1;
    bool failed_ = false;
};
