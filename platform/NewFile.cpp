/*
 * Writes bytes to files that must not exist yet and removes them again when writing, flushing or
 * closing fails. Small wrappers give the Windows and POSIX calls the same shape, so the code above
 * them is written once. Replacing a file builds on this: the new content goes to a temporary file
 * in the target's folder, which then takes the target's name by a rename. The piecewise writer
 * keeps its descriptor, path and failure flag between calls and deletes its file unless it is
 * finished successfully.
 */
#include "platform/NewFile.h"

#include <cerrno>
#include <cstddef>
#include <string>
#include <system_error>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

#if defined(_WIN32)
int openNew(const std::filesystem::path &path)
{
    int fd = -1;
    // Binary mode keeps the C runtime from turning each "\n" byte into "\r\n".
    const int flags = _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY;
    if (_wsopen_s(&fd, path.c_str(), flags, _SH_DENYNO, _S_IREAD | _S_IWRITE) != 0)
        return -1;
    return fd;
}
long writeSome(int fd, const uint8_t *data, size_t size)
{
    // _write takes an unsigned count, so one call is capped at 1 GiB; the loop in writeAll sends
    // the rest.
    return _write(fd, data, static_cast<unsigned>(size < (1u << 30) ? size : (1u << 30)));
}
bool flushToDisk(int fd)
{
    return _commit(fd) == 0;
}
bool closeFile(int fd)
{
    return _close(fd) == 0;
}
bool setMode(int, std::filesystem::perms)
{
    return true;
}
#else
int openNew(const std::filesystem::path &path)
{
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}
long writeSome(int fd, const uint8_t *data, size_t size)
{
    return ::write(fd, data, size);
}
bool flushToDisk(int fd)
{
    return ::fsync(fd) == 0;
}
bool closeFile(int fd)
{
    return ::close(fd) == 0;
}
bool setMode(int fd, std::filesystem::perms permissions)
{
    return ::fchmod(fd, static_cast<mode_t>(permissions & std::filesystem::perms::mask)) == 0;
}
#endif

// A write may take only part of the bytes: if 4 of 10 are accepted, the next round offers the
// remaining 6 from offset 4. An empty span succeeds without a write.
bool writeAll(int fd, std::span<const uint8_t> bytes)
{
    for (size_t done = 0; done < bytes.size();) {
        const long count = writeSome(fd, bytes.data() + done, bytes.size() - done);
        if (count > 0)
            done += static_cast<size_t>(count);
        else if (count < 0 && errno == EINTR)
            continue;
        else
            return false; // EFBIG, ENOSPC, EIO, or no progress at all
    }
    return true;
}

} // namespace

NewFileResult WriteNewFile(const std::filesystem::path &path, std::span<const uint8_t> bytes)
{
    const int fd = openNew(path);
    if (fd < 0)
        return NewFileResult::NotCreated;
    bool written = writeAll(fd, bytes);
    written = written && flushToDisk(fd);
    // closeFile stands left of && so that it runs even after a failed write; the other order would
    // leak the descriptor.
    written = closeFile(fd) && written; // some file systems report a failed write only here
    if (!written) {
        std::error_code error;
        // Reached only after openNew made the file, so this cannot delete one that was there
        // before.
        std::filesystem::remove(path, error);
        return NewFileResult::NotWritten;
    }
    return NewFileResult::Written;
}

NewFileResult ReplaceFile(const std::filesystem::path &path, std::span<const uint8_t> bytes, std::mt19937 &random)
{
    namespace fs = std::filesystem;
    std::error_code error;
    // A link stays a link: the file it leads to is the one replaced, by a new file beside it.
    fs::path target = path;
    if (fs::is_symlink(fs::symlink_status(path, error))) {
        target = fs::canonical(path, error);
        if (error)
            return NewFileResult::NotCreated; // a dangling link, or a loop
    }
    // The target is no longer a link here. A path that names nothing leaves existed false and goes
    // on as a plain creation.
    const bool existed = fs::is_regular_file(fs::symlink_status(target, error));
    if (!existed && fs::exists(fs::symlink_status(target, error)))
        return NewFileResult::NotCreated;
    // Checked explicitly, because on POSIX systems a rename asks for write permission on the
    // folder, not on the file it replaces.
    if (existed && IsReadOnlyFile(target))
        return NewFileResult::ReadOnly;
    static const char digits[] = "0123456789abcdef";
    std::string name = ".mvt330-";
    // Each digit takes the low four bits of a draw: 0x2B gives 11, so 'b'. If the name is already
    // taken, the exclusive open fails and nothing is overwritten.
    for (int i = 0; i < 12; ++i)
        name += digits[random() & 0xF];
    // The same folder keeps the rename within one file system, where it can replace the target in
    // one step.
    const fs::path temporary = target.parent_path() / (name + ".tmp");
    if (const NewFileResult written = WriteNewFile(temporary, bytes); written != NewFileResult::Written)
        return written;
    // Done before the rename, so the final name does not first appear with the default mode. The
    // mask keeps only the read, write and execute bits: 04755 becomes 0755. An error here does not
    // stop the replacement.
    if (existed) {
        const fs::file_status old = fs::status(target, error);
        if (!error)
            fs::permissions(temporary, old.permissions() & fs::perms::all, error);
    }
    fs::rename(temporary, target, error);
    if (error) {
        fs::remove(temporary, error);
        return NewFileResult::NotCreated;
    }
    return NewFileResult::Written;
}

bool IsReadOnlyFile(const std::filesystem::path &path)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (error || !fs::is_regular_file(status))
        return false;
#if defined(_WIN32)
    // The read-only attribute shows as a file without write permission.
    return (status.permissions() & fs::perms::owner_write) == fs::perms::none;
#else
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return false;
    // The mode's bits for this user, as the owner set them: the administrator, whom the system
    // lets write anyway, is refused the same, since the bits are how a user marks a file as one
    // to keep.
    const uid_t user = ::geteuid();
    // Only one class of bits counts, the owner's before the group's before the others': with mode
    // 0464 the owner is refused although the group may write.
    mode_t write = S_IWOTH;
    if (info.st_uid == user)
        write = S_IWUSR;
    else if (info.st_gid == ::getegid())
        write = S_IWGRP;
    if ((info.st_mode & write) == 0)
        return true;
    // A file system mounted read-only.
    return ::access(path.c_str(), W_OK) != 0 && errno == EROFS;
#endif
}

NewFileWriter::~NewFileWriter()
{
    Abandon();
}

bool NewFileWriter::Create(const std::filesystem::path &path)
{
    Abandon();
    fd_ = openNew(path);
    if (fd_ < 0)
        return false;
    // Stored only once the file is created, so Abandon never removes a file this writer did not
    // make.
    path_ = path;
    failed_ = false;
    return true;
}

bool NewFileWriter::Append(std::span<const uint8_t> bytes)
{
    if (fd_ < 0 || failed_)
        return false;
    // A failure sticks: later calls add nothing, and Finish removes the file.
    failed_ = !writeAll(fd_, bytes);
    return !failed_;
}

bool NewFileWriter::SetPermissions(std::filesystem::perms permissions)
{
    return fd_ >= 0 && setMode(fd_, permissions);
}

bool NewFileWriter::Finish()
{
    if (fd_ < 0)
        return false;
    bool written = !failed_ && flushToDisk(fd_);
    written = closeFile(fd_) && written;
    // Marks the file as no longer the writer's, so the destructor leaves a finished file alone.
    fd_ = -1;
    if (!written) {
        std::error_code error;
        std::filesystem::remove(path_, error);
    }
    return written;
}

void NewFileWriter::Abandon()
{
    if (fd_ < 0)
        return;
    // Closed before removal, since Windows does not delete a file that is open this way.
    closeFile(fd_);
    fd_ = -1;
    std::error_code error;
    std::filesystem::remove(path_, error);
}
