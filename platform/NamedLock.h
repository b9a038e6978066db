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

    enum class Result {
        Acquired, // this object now holds the lock
        Held,     // another process (or another NamedLock of this process) holds it
        Unusable, // no lock file can be opened or locked there; Error() says why
    };
    // Only Held means that someone else has the lock: callers that cannot take an Unusable
    // lock go on without it.
    Result TryAcquire();
    void Release();
    bool Held() const { return fd_ >= 0; }

    // The lock file's path; the name is reduced to letters, digits, '.', '_' and '-'. Empty when
    // the runtime directory cannot be used.
    QString Path() const { return path_; }
    // After Unusable: the path that failed and why, e.g. "/run/user/1000/x.lock: Permission
    // denied".
    QString Error() const { return error_; }

private:
    QString error_; // before path_, which is made together with it
    QString path_;
    int fd_ = -1;
};

// The user's private runtime directory: $XDG_RUNTIME_DIR, else a folder of the user's own
// under the temporary directory, created with mode 0700 and refused when it is no directory,
// another user owns it or others may use it. Empty when neither can be used; then *error, when
// given, names the folder and the reason.
QString RuntimeDirectory(QString *error = nullptr);
// A runtime-directory path for a name, reduced as for NamedLock.
QString RuntimePath(const QString &name, const QString &suffix);
