// Named locks: an exclusive lock on a file per name in the user's runtime directory. The
// operating system drops the lock when the process ends, however it ends, so a crashed copy
// never blocks the next start.
#pragma once

#include <QString>

class NamedLock {
public:
    explicit NamedLock(const QString &name);
    ~NamedLock();
    NamedLock(const NamedLock &) = delete;
    NamedLock &operator=(const NamedLock &) = delete;

    // True when this object now holds the lock; false when another process (or another
    // NamedLock of this process) holds it, or the lock file cannot be opened.
    bool TryAcquire();
    void Release();
    bool Held() const { return fd_ >= 0; }

    // The lock file's path; the name is reduced to letters, digits, '.', '_' and '-'.
    QString Path() const { return path_; }

private:
    QString path_;
    int fd_ = -1;
};

// The user's private runtime directory: $XDG_RUNTIME_DIR, else a folder of the user's own
// under the temporary directory, created with mode 0700 and refused when another user owns
// it. Empty when neither can be used.
QString RuntimeDirectory();
// A runtime-directory path for a name, reduced as for NamedLock.
QString RuntimePath(const QString &name, const QString &suffix);
