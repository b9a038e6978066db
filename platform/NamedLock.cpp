// Named locks with flock(2) in the user's runtime directory.
#include "platform/NamedLock.h"

#include <QDir>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString failure(const QByteArray &path, const QString &reason)
{
    return QString::fromLocal8Bit(path) + QStringLiteral(": ") + reason;
}

QString failure(const QByteArray &path, int error)
{
    return failure(path, QString::fromLocal8Bit(std::strerror(error)));
}

// Every character outside the allowed set becomes '_', so a name holding '/' cannot point outside
// the directory: "a/b" with ".lock" gives "a_b.lock". Different names can reduce to the same file,
// as "a b" and "a/b" do, and then share one lock.
QString runtimePath(const QString &name, const QString &suffix, QString *error)
{
    QString safe;
    for (QChar c : name)
        safe += (c.isLetterOrNumber() && c.unicode() < 128) || c == u'.' || c == u'_' || c == u'-' ? c : QChar(u'_');
    const QString dir = RuntimeDirectory(error);
    return dir.isEmpty() ? QString() : dir + u'/' + safe + suffix;
}

} // namespace

QString RuntimeDirectory(QString *error)
{
    const QByteArray xdg = qgetenv("XDG_RUNTIME_DIR");
    if (!xdg.isEmpty() && QDir(QString::fromLocal8Bit(xdg)).exists())
        return QString::fromLocal8Bit(xdg);

    // No temporary path when $TMPDIR names no folder: never fall back to the root folder.
    const QString temporary = QDir::tempPath();
    const QByteArray path = (temporary + QStringLiteral("/mvt330-%1").arg(getuid())).toLocal8Bit();
    QString why;
    // lstat judges a symbolic link itself, so a link fails the directory test instead of leading
    // elsewhere. EEXIST from mkdir is accepted because the folder may remain from an earlier run;
    // the tests after it then decide. Mode 0755, for example, leaves 0055 under the mask 0077 and
    // is refused.
    struct stat info {};
    // The folder must be a real directory of ours that nobody else can write into.
    if (temporary.isEmpty())
        why = failure(qgetenv("TMPDIR"), ENOENT);
    else if (mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        why = failure(path, errno);
    else if (lstat(path.constData(), &info) != 0)
        why = failure(path, errno);
    else if (!S_ISDIR(info.st_mode))
        why = failure(path, ENOTDIR);
    else if (info.st_uid != getuid())
        why = failure(path, QStringLiteral("owned by user %1").arg(info.st_uid));
    else if ((info.st_mode & 0077) != 0)
        why =
            failure(path, QStringLiteral("open to other users (mode %1)").arg(info.st_mode & 07777, 4, 8, QChar(u'0')));
    if (why.isEmpty())
        return QString::fromLocal8Bit(path);
    if (error)
        *error = why;
    return {};
}

QString RuntimePath(const QString &name, const QString &suffix)
{
    return runtimePath(name, suffix, nullptr);
}

NamedLock::NamedLock(const QString &name) : path_(runtimePath(name, QStringLiteral(".lock"), &error_)) {}

NamedLock::~NamedLock()
{
    Release();
}

NamedLock::Result NamedLock::TryAcquire()
{
    // A second open would get its own open file description, and its flock would conflict with the
    // lock this object already holds.
    if (fd_ >= 0)
        return Result::Acquired;
    if (path_.isEmpty())
        return Result::Unusable; // error_ names the runtime directory
    const QByteArray path = path_.toLocal8Bit();
    // Close-on-exec keeps programs started later from inheriting the descriptor, which could keep
    // the lock alive after this process ends.
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        error_ = failure(path, errno);
        return Result::Unusable;
    }
    int locked;
    do
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        // Saved first, because close may overwrite errno.
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK)
            return Result::Held;
        error_ = failure(path, error);
        return Result::Unusable;
    }
    error_.clear();
    fd_ = fd;
    return Result::Acquired;
}

// The lock file stays on disk: if it were deleted, one process could hold the old file and another
// a new one of the same name. Resetting fd_ makes a repeated call, such as the destructor's, do
// nothing.
void NamedLock::Release()
{
    if (fd_ < 0)
        return;
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
}
