// Inside the link: everything the link thread touches, shared between the thread loop
// (DeviceLink.cpp) and the operations it runs on request (LinkOperations.cpp). Only link/ uses it.
#pragma once

#include "link/DeviceLink.h"

#include <condition_variable>
#include <optional>

class DeviceLink::Core {
public:
    Core(RegisterImage &image, LinkState &state, std::unique_ptr<HidBackend> backend, LinkHost &host,
         std::shared_ptr<LinkHost> ownedHost, std::shared_ptr<PresetStore> presets, LinkTiming timing);

    void threadMain();
    // Wakes every wait of the thread; linkRunning is already 0.
    void wake();
    // Waits up to `bound` for threadMain to end.
    bool waitFinished(std::chrono::milliseconds bound);

    bool ReadAll();
    void ReadAllAndRefresh();
    // Tells the windows about every register whose received flag is set, under the progress
    // window's "update display" text.
    void refreshWindows();
    void ModeNamePass(int currentMode);

    struct FileRequest {
        std::filesystem::path path;
        std::vector<int> sceneList;
    };
    // A mode operation carries the mode it was asked for: the device's mode-name replies
    // overwrite register 1505, and one may arrive between the click and the operation.
    struct StoreRequest {
        int mode = 0;
        std::u16string name;
    };

    RegisterImage &image_;
    LinkState &state_;
    const std::shared_ptr<LinkHost> ownedHost_; // empty when the caller keeps the host alive
    LinkHost &host_;
    const std::shared_ptr<PresetStore> presets_;
    const LinkTiming timing_;
    LinkClock clock_;
    CHidCmd transport_;
    std::mutex finishedMutex_;
    std::condition_variable finishedWake_;
    bool finished_ = false;

    // Written by the user-interface thread when it raises a request, read by the link thread.
    std::mutex requestMutex_;
    FileRequest saveRequest_, sceneRequest_;
    StoreRequest storeRequest_;
    int recallRequest_ = 0; // the mode to recall

private:
    bool probe();
    // The full read of a connection. When the image holds the device's values from an earlier
    // read of this run and edits the device never received, the device is read aside and the
    // user asked what to keep (keepOrTakeUnsentEdits); otherwise pending flags are dropped and
    // the device's values read into the image.
    void readOnConnect();
    void keepOrTakeUnsentEdits();
    void idleLoop();
    bool writePass();
    void notifyPass();
    void dispatchOperations();
    void showWifiConfirmations();
    void keepAlive();
    // The pauses of the idle loop: up to `ms`, ended early (or at once) by a register marked to
    // send, and by the stop.
    void idlePause(int ms);
    bool writeWanted() const;
    // Waits until the write gap since the last write frame of the idle loop has passed, and at
    // least the gather time.
    void gatherWrites();

    // The operations (LinkOperations.cpp).
    void saveToFile(const FileRequest &request);
    void recallMode(int mode);
    void loadScene(const FileRequest &request);
    // The scene of the file written into the device and read back; the notice of a refused file.
    std::optional<LinkNotice> uploadScene(const FileRequest &request);
    void storeMode(const StoreRequest &request);

    void notice(LinkNotice notice, const std::string &detail = {}) { host_.Notice(notice, detail); }
    void progressShow(ProgressActivity activity, int total);
    void progressHide();
    int countReceived() const { return image_.CountReceived(); }
    // The user has suspended the link: the transport sends nothing, and the probe and the full
    // read give up, so that the thread waits for the resume in the search.
    bool paused() const { return state_.linkPaused.load() != 0; }
    int settledCount() const;

    // Link thread only.
    int writeScan_ = 0;
    int writeCursor_ = 0;
    int readCursor_ = 0;
    int idleCounter_ = 0;
    std::optional<std::chrono::steady_clock::time_point> lastWrite_; // reply to the last write frame
    bool progressVisible_ = false;
    bool deviceRead_ = false; // a full read of this run has brought the device's values
};
