// The update check: a thread that asks the update server every ten seconds whether a newer
// program exists, asks the user, downloads it, checks the publisher's signature and hands the
// replacement to a script before the program ends. It never touches the device link.
#pragma once

#include "common/ProgressSink.h"
#include "platform/Sockets.h"
#include "update/UpdateBuild.h"
#include "update/UpdateProtocol.h"
#include "update/UpdateSettings.h"
#include "update/UpdateSignature.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

// Every wait of the update thread, in milliseconds. The program uses the defaults; tests
// shorten them.
struct UpdateTiming {
    int startPause = 50;
    int cycle = 10000;      // before each query
    int resolveRetry = 100; // after a name that did not resolve
    int queryReply = 10000; // for the reply datagram
    int download = 30000;   // for the connection, the download reply and each piece of the file
    // For the whole file, from the download reply on: a server that keeps sending a byte now
    // and then cannot keep the download (and its progress window) going for ever.
    int downloadWhole = 30 * 60 * 1000;
};

// How the update thread reaches the windows and the process. The main window implements it by
// posting to the user-interface thread; tests record the calls.
class UpdateHost {
public:
    virtual ~UpdateHost() = default;
    // The two messages of a socket library that cannot be used; waits for the user's OK.
    virtual void StartupMessage(const std::string &text) = 0;
    // "Software update,Whether to update!" under "Tip!", OK and Cancel, owned by the main
    // window. True only for OK; false as well when the program is shutting down.
    virtual bool AskToUpdate() = 0;
    // The progress window; lives as long as the host.
    virtual ProgressSink &Progress() = 0;
    // The user may not write the files the update needs (the download in the working directory,
    // the new program beside the old one): "Update failed!..." (waits for the OK).
    virtual void CannotReplaceProgram() = 0;
    // Starts the replacement script detached; whether it started.
    virtual bool StartScript(const std::filesystem::path &script, const std::filesystem::path &workingDirectory) = 0;
    // Ends the program at once with exit code 0 after the script has started. Returns only in
    // tests.
    virtual void EndProgram() = 0;
};

struct UpdateConfig {
    std::string host;
    uint16_t port = kUpdatePort;
    FrameMark mark{'M', 'V'};
    // The publisher's key: the one built in (UpdateBuild.h); tests give their own.
    UpdatePublicKey publicKey{};
    // This program's release: the query carries its major and minor number, and only a newer
    // release is installed.
    ReleaseVersion version{};
    ProcessorId identification{};
    // Where the download and the script are written, and where the program starts again.
    std::filesystem::path workingDirectory;
    // The running executable, the file the update replaces.
    std::filesystem::path program;
    long processId = 0;
    UpdateTiming timing;
    std::function<SocketLibrary()> startSocketLibrary = StartSocketLibrary;
};

enum class UpdateSetup { Ready, NoHost, NoKey, BadFrameMark };
// Fills host and mark from the settings and the key from the build (BuiltInUpdatePublicKey, or
// a test's key). Without a host, or in a build without a key, nothing is ever asked; a frame
// mark that cannot be used is refused as well.
UpdateSetup ApplyUpdateSettings(const UpdateSettings &settings, const std::optional<UpdatePublicKey> &key,
                                UpdateConfig &config);

// Names in the working directory.
constexpr char kDownloadFileName[] = "ServerUpDataxsxsxs.exe";
constexpr char kUpdateScriptName[] = "UpDown.sh";

// Why the thread ended.
enum class UpdateEnd {
    Running,
    Stopped,           // the program is shutting down
    SocketLibrary,     // the socket library could not be used
    OwnIdentification, // the server answered with this computer's identification
    Declined,          // the user did not want the update
    CannotReplace,     // the user may not write the download or replace the program's file
    Restarting,        // the script has started and the program ends
};

class UpdateChecker {
public:
    UpdateChecker(UpdateConfig config, std::shared_ptr<UpdateHost> host);
    // Stops the thread (2 s bound) unless Stop was called before.
    ~UpdateChecker();
    UpdateChecker(const UpdateChecker &) = delete;
    UpdateChecker &operator=(const UpdateChecker &) = delete;

    // Starts the thread once. False when it could not be started.
    bool Start();
    // Asks the thread to end and waits up to the bound. A thread that is still busy (in a name
    // lookup, say) is let go: it keeps what it uses alive and frees it when it ends. Returns
    // whether it ended in time.
    bool Stop(std::chrono::milliseconds bound);

    UpdateEnd End() const;

    struct Core;

private:
    std::shared_ptr<Core> core_;
};
