// How the link thread reaches the windows. The link thread never touches a widget: the main
// window implements this interface by posting to the user-interface thread.
#pragma once

#include "common/ProgressSink.h"

#include <string>

// The connection states of message 1025 code 4, by the numbers the message carries.
enum class LinkConnection : int {
    Connected = 0,
    Searching = 1,
    // The processor is present but could not be opened (on Linux: no access to its hidraw
    // node); the link keeps trying, as when searching.
    NotOpenable = 2,
    Starting = 3,
};

// What the link has to tell the user. The host words each one (in the current language) and
// shows it as a message box; the link itself holds no text.
enum class LinkNotice {
    ModelWrong,     // the device did not identify as a supported processor
    ChannelBlocked, // another program holds the channel; detail: the channel's name
    EncryptedMode,  // the device runs a locked mode: it is not read
    ReadFailed,     // the link dropped during a full read
    // The WiFi module confirmed a setting.
    WifiRouterSet,  // router name and password
    WifiHotspotSet, // hotspot name and password
    WifiModeSet,
    WifiRestored,
    WifiRestarted,
    RecallFailed,       // the device did not acknowledge a recall
    StoreSucceeded,     // a mode was stored in the device
    StoreFailed,        // the device did not acknowledge a store
    FileNameMissing,    // save to a file or upload without a file name
    SavedToFile,        // the device's settings were saved; detail: the file's full path
    SaveFailed,         // the device could not be read for the file, or the file not written
    FileNotRead,        // the preset file to upload is missing or damaged
    FileLocked,         // the preset file is protected by a password
    FileOfAnotherModel, // the preset file was saved from another model
    WriteFailed,        // the link dropped while a preset file was uploaded
    FileOfAnotherVersion, // the preset file does not hold the model's register set
    DeviceNotOpenable,    // the processor is present but may not be opened; detail: its path
};

// What the console keeps when the processor comes back while the console holds edits it never
// received.
enum class UnsentEdits {
    SendConsole,   // the console's settings: the ones that differ from the processor's are written
    TakeProcessor, // the processor's settings replace the console's, as on any connection
};

class LinkHost {
public:
    virtual ~LinkHost() = default;

    // Message 1025 code 0: a register has a new value. Posted; never waits.
    virtual void RegisterArrived(int reg) = 0;
    // Message 1025 code 4. Returns once the window has shown the state, or at once when the
    // program is shutting down.
    virtual void ConnectionState(LinkConnection state) = 0;
    virtual void SetWindowTitle(const std::string &title) = 0;
    // A plain OK message box with the notice's text. Returns when the user has answered, or at
    // once when the program is shutting down. `detail` is empty unless the notice names one.
    virtual void Notice(LinkNotice notice, const std::string &detail) = 0;

    // Asks the user what to keep when the processor is back and the console holds edits it never
    // received. Returns when the user has answered; at once, with TakeProcessor, when the program
    // is shutting down. A host that cannot ask takes the processor's settings.
    virtual UnsentEdits AskUnsentEdits() { return UnsentEdits::TakeProcessor; }

    // The progress window; lives as long as the host.
    virtual ProgressSink &Progress() = 0;

    // The named lock that keeps a second program off the same processor channel; held until
    // UnlockChannel or the end of the process.
    virtual bool TryLockChannel(const std::string &name) = 0;
    virtual void UnlockChannel() = 0;
};
