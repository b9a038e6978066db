// The link thread: owns the conversation with the processor for the whole run. It connects,
// identifies the device, reads every register into the image, tells the windows what changed,
// and then loops: sends what the windows marked, keeps the link alive and runs the operations
// the windows request (recall or store a mode, save the device to a file, upload a file).
#pragma once

#include "link/CHidCmd.h"
#include "link/LinkHost.h"
#include "link/LinkState.h"
#include "link/LinkTiming.h"
#include "link/PresetStore.h"
#include "link/RegisterImage.h"

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class DeviceLink {
public:
    // The host must outlive the link's thread: a thread that missed its stop bound keeps running
    // after the DeviceLink is gone (see StopLink). The second form keeps the host alive itself;
    // the link keeps its preset store (never null) alive in both.
    DeviceLink(RegisterImage &image, LinkState &state, std::unique_ptr<HidBackend> backend, LinkHost &host,
               std::shared_ptr<PresetStore> presets, LinkTiming timing = {});
    DeviceLink(RegisterImage &image, LinkState &state, std::unique_ptr<HidBackend> backend,
               std::shared_ptr<LinkHost> host, std::shared_ptr<PresetStore> presets, LinkTiming timing = {});
    ~DeviceLink();
    DeviceLink(const DeviceLink &) = delete;
    DeviceLink &operator=(const DeviceLink &) = delete;

    enum class StartResult {
        Started,
        // A link thread still runs on the same state: this link's own, or one that missed its
        // stop bound (of this link or an earlier one) and did not end within the start's wait.
        // Nothing was started.
        PreviousRunning,
        NoThread, // the thread could not be created
    };
    // Starts the thread. A link thread that still runs on the same state is waited for, up to
    // `previousBound`; a link that let its thread go never starts again.
    StartResult Start(std::chrono::milliseconds previousBound = std::chrono::milliseconds(2000));
    // Clears linkUp and linkRunning, wakes every wait of the thread and waits up to `bound` for
    // it to end; true when it ended. The thread closes the device itself on its way out, so a
    // handle is never closed under a running read or write. A thread that misses the bound (a
    // write the driver still holds) is let go: everything it uses stays alive until it ends,
    // even when this DeviceLink is destroyed first.
    bool StopLink(std::chrono::milliseconds bound = std::chrono::milliseconds(2000));
    bool Running() const { return thread_.joinable(); }

    // Requests from the windows. Their arguments are copied now: the thread works on them as
    // they were when the request was raised.
    void RequestSaveToFile(const std::filesystem::path &path);
    void RequestLoadScene(const std::filesystem::path &path, std::vector<int> sceneList);
    // The mode travels with the request: register 1505, which the window set for the command,
    // is overwritten by every mode-name reply and may have changed before the link looks.
    // So does the name to store (the window's name buffer is overwritten by those replies too).
    void RequestRecallMode(int mode);
    void RequestStoreMode(int mode, const std::u16string &name);

    // Pause: the link sends nothing at all until resumed; a pause that comes while it connects or
    // reads sends it back to the search. Resume: clears linkUp and the pause, so the thread
    // reconnects and reads everything again.
    void Pause();
    void Resume();

    bool IsTransportOpen() const;

    // Steps of the thread, public for the tests that drive them one by one.
    bool ReadAll();
    void ReadAllAndRefresh();
    void ModeNamePass(int currentMode);

private:
    // Everything the thread touches; shared with the thread, so it outlives a thread that was
    // let go.
    class Core;
    std::shared_ptr<Core> core_;
    std::thread thread_;
    bool letGo_ = false; // a thread that missed its stop bound may still run: no second start
};
