// Named locks with flock(2) in the user's runtime directory.
#include "platform/NamedLock.h"

#include <QDir>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

QString RuntimeDirectory()
{
    const QByteArray xdg = qgetenv("XDG_RUNTIME_DIR");
    if (!xdg.isEmpty() && QDir(QString::fromLocal8Bit(xdg)).exists())
        return QString::fromLocal8Bit(xdg);

    const QByteArray path = (QDir::tempPath() + QStringLiteral("/mvt330-%1").arg(getuid())).toLocal8Bit();
    if (mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return {};
    struct stat info {};
    // The folder must be a real directory of ours that nobody else can write into.
    if (lstat(path.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid() ||
        (info.st_mode & 0077) != 0)
        return {};
    return QString::fromLocal8Bit(path);
}

QString RuntimePath(const QString &name, const QString &suffix)
{
    QString safe;
    for (QChar c : name)
        safe += (c.isLetterOrNumber() && c.unicode() < 128) || c == u'.' || c == u'_' || c == u'-' ? c : QChar(u'_');
    const QString dir = RuntimeDirectory();
    return dir.isEmpty() ? QString() : dir + u'/' + safe + suffix;
}

NamedLock::NamedLock(const QString &name) : path_(RuntimePath(name, QStringLiteral(".lock"))) {}

NamedLock::~NamedLock()
{
    Release();
}

bool NamedLock::TryAcquire()
{
    if (fd_ >= 0)
        return true;
    if (path_.isEmpty())
        return false;
    const int fd = ::open(path_.toLocal8Bit().constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

void NamedLock::Release()
{
    if (fd_ < 0)
        return;
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
}
