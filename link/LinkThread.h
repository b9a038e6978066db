// The link thread: owns the conversation with the processor for the whole run. It connects,
// identifies the device, reads every register into the image, tells the windows what changed,
// and then loops: sends what the windows marked, keeps the link alive and runs the operations
// the windows request (recall or store a mode, save the device to a file, upload a file).
#pragma once

#include "link/HidTransport.h"
#include "link/LinkHost.h"
#include "link/LinkState.h"
#include "link/LinkTiming.h"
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
    DeviceLink(RegisterImage &image, LinkState &state, std::unique_ptr<HidBackend> backend, LinkHost &host,
               LinkTiming timing = {});
    ~DeviceLink();
    DeviceLink(const DeviceLink &) = delete;
    DeviceLink &operator=(const DeviceLink &) = delete;

    // Starts the thread; false when it cannot be created.
    bool Start();
    // Clears linkUp and linkRunning, wakes every wait of the thread and waits up to `bound` for
    // it to end; true when it ended. The thread closes the device itself on its way out, so a
    // handle is never closed under a running read.
    bool StopLink(std::chrono::milliseconds bound = std::chrono::milliseconds(2000));
    bool Running() const { return thread_.joinable(); }

    // Requests from the windows. Their arguments are copied now: the thread works on them as
    // they were when the request was raised.
    void RequestSaveToFile(const std::filesystem::path &path);
    void RequestLoadScene(const std::filesystem::path &path, std::vector<int> sceneList);
    void RequestRecallMode();
    // The name is taken from ModeNameBuffer now.
    void RequestStoreMode();

    // Pause: the idle loop stops all traffic. Resume: clears the pause and linkUp, so the thread
    // reconnects and reads everything again.
    void Pause();
    void Resume();

    bool IsTransportOpen() const { return transport_.IsOpen(); }
    // Directory in which relative preset names resolve; the process's working directory when
    // empty (the default).
    void SetFileDirectories(std::filesystem::path workingDirectory, std::filesystem::path storeDirectory);

    // Steps of the thread, public for the tests that drive them one by one.
    bool ReadAll();
    void ReadAllAndRefresh();
    void ModeNamePass(int currentMode);

private:
    struct FileRequest {
        std::filesystem::path path;
        std::vector<int> sceneList;
    };
    struct StoreRequest {
        std::u16string name;
    };

    void threadMain();
    bool probe();
    void idleLoop();
    bool writePass();
    void notifyPass();
    void dispatchOperations();
    void showWifiConfirmations();
    void keepAlive();

    void saveToFile(const FileRequest &request);
    void recallMode();
    void loadScene(const FileRequest &request);
    void storeMode(const StoreRequest &request);

    void message(int row);
    void progressShow(int total, int row, int position);
    void progressHide();
    int countReceived() const { return image_.CountReceived(); }

    RegisterImage &image_;
    LinkState &state_;
    LinkHost &host_;
    const LinkTiming timing_;
    LinkClock clock_;
    CHidCmd transport_;
    std::thread thread_;
    std::mutex finishedMutex_;
    std::condition_variable finishedWake_;
    bool finished_ = false;

    // Written by the user-interface thread when it raises a request, read by the link thread.
    std::mutex requestMutex_;
    FileRequest saveRequest_, sceneRequest_;
    StoreRequest storeRequest_;
    std::filesystem::path workingDirectory_, storeDirectory_;

    // Link thread only.
    int writeScan_ = 0;
    int readCursor_ = 0;
    int idleCounter_ = 0;
    bool progressVisible_ = false;
};
