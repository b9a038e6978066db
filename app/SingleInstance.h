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

    // True when this process is now the running copy: it holds the lock and listens for
    // requests of later copies.
    bool TryClaim();
    // Called on the user-interface thread when a later copy asks this one to come forward.
    std::function<void()> onComeForward;

    // From a later copy: asks the running copy to come forward; waits at most a second.
    static bool AskRunningCopyToComeForward(const QString &name);

private:
    QString name_;
    NamedLock lock_;
    QLocalServer server_;
};
