// Runtime folders the named locks cannot use, and a capture of standard error to read what the
// program said about them.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// One way the runtime folder can be unusable. While an object lives, XDG_RUNTIME_DIR and TMPDIR
// point at the prepared folders; both come back afterwards.
class UnusableRuntime {
public:
    enum Kind {
        OwnFolderIsAFile,   // $TMPDIR/mvt330-<uid> is a plain file
        OwnFolderOpenToAll, // $TMPDIR/mvt330-<uid> has mode 0777
        NoTemporaryFolder,  // $TMPDIR does not exist
        ReadOnlyRuntimeDir, // $XDG_RUNTIME_DIR exists but cannot be written (not as root)
    };
    struct Case {
        Kind kind;
        const char *name;
        std::string reason; // what the error text names
    };
    static std::vector<Case> Cases()
    {
        std::vector<Case> cases{
            {OwnFolderIsAFile, "own folder is a file", std::strerror(ENOTDIR)},
            {OwnFolderOpenToAll, "own folder open to all", "mode 0777"},
            {NoTemporaryFolder, "no temporary folder", std::strerror(ENOENT)},
        };
        // Root writes into any folder, so only other users see this one fail.
        if (geteuid() != 0)
            cases.push_back({ReadOnlyRuntimeDir, "read-only runtime directory", std::strerror(EACCES)});
        return cases;
    }

    explicit UnusableRuntime(Kind kind)
        : xdg_(qgetenv("XDG_RUNTIME_DIR")), hadXdg_(qEnvironmentVariableIsSet("XDG_RUNTIME_DIR")),
          tmp_(qgetenv("TMPDIR")), hadTmp_(qEnvironmentVariableIsSet("TMPDIR"))
    {
        const QByteArray missing = scratch_.filePath(QStringLiteral("missing")).toLocal8Bit();
        const QByteArray own = scratch_.filePath(QStringLiteral("mvt330-%1").arg(getuid())).toLocal8Bit();
        QByteArray runtime = missing, temporary = scratch_.path().toLocal8Bit();
        switch (kind) {
        case OwnFolderIsAFile:
            ::close(::open(own.constData(), O_WRONLY | O_CREAT, 0600));
            break;
        case OwnFolderOpenToAll:
            ::mkdir(own.constData(), 0700);
            ::chmod(own.constData(), 0777);
            break;
        case NoTemporaryFolder:
            temporary = missing;
            break;
        case ReadOnlyRuntimeDir:
            runtime = scratch_.filePath(QStringLiteral("runtime")).toLocal8Bit();
            ::mkdir(runtime.constData(), 0500);
            break;
        }
        qputenv("XDG_RUNTIME_DIR", runtime);
        qputenv("TMPDIR", temporary);
    }
    ~UnusableRuntime()
    {
        hadXdg_ ? qputenv("XDG_RUNTIME_DIR", xdg_) : qunsetenv("XDG_RUNTIME_DIR");
        hadTmp_ ? qputenv("TMPDIR", tmp_) : qunsetenv("TMPDIR");
    }
    UnusableRuntime(const UnusableRuntime &) = delete;
    UnusableRuntime &operator=(const UnusableRuntime &) = delete;

private:
    QTemporaryDir scratch_; // made before TMPDIR moves, so it is removed from where it was made
    QByteArray xdg_;
    bool hadXdg_;
    QByteArray tmp_;
    bool hadTmp_;
};

// Sends standard error to a file while the object lives; Text() returns what was written.
class CapturedStderr {
public:
    CapturedStderr()
    {
        std::fflush(stderr);
        saved_ = ::dup(2);
        file_ = std::tmpfile();
        ::dup2(::fileno(file_), 2);
    }
    ~CapturedStderr()
    {
        restore();
        std::fclose(file_);
    }
    CapturedStderr(const CapturedStderr &) = delete;
    CapturedStderr &operator=(const CapturedStderr &) = delete;

    std::string Text()
    {
        restore();
        std::string text;
        std::rewind(file_);
        char buffer[512];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file_)) > 0;)
            text.append(buffer, n);
        return text;
    }

private:
    void restore()
    {
        if (saved_ < 0)
            return;
        std::fflush(stderr);
        ::dup2(saved_, 2);
        ::close(saved_);
        saved_ = -1;
    }
    int saved_ = -1;
    std::FILE *file_ = nullptr;
};
