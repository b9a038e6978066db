// One running copy per user: a named lock says whether a copy runs, and a local socket under
// the same name lets a second copy ask the first to come forward before it exits.
#pragma once

#include "platform/NamedLock.h"

#include <QLocalServer>
#include <QObject>

#include <functional>

class SingleInstance : public QObject {
public:
    explicit SingleInstance(const QString &name, QObject *parent = nullptr);

    enum class Claim {
        Claimed,     // this process is now the running copy: it holds the lock and listens for
                     // requests of later copies
        OtherCopy,   // another process holds the lock: a copy runs already
        WithoutLock, // the lock cannot be used at all (Error() says why); nothing guards this
                     // process and it does not listen
    };
    Claim TryClaim();
    // After WithoutLock: the path that failed and why.
    QString Error() const { return lock_.Error(); }
    // Called on the user-interface thread when a later copy asks this one to come forward.
    std::function<void()> onComeForward;

    // From a later copy: asks the running copy to come forward; waits at most a second.
    static bool AskRunningCopyToComeForward(const QString &name);

private:
    QString name_;
    NamedLock lock_;
    QLocalServer server_;
};
