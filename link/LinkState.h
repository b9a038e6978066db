// State shared by the link thread, the transport's reader thread and the windows: plain
// atomic words with one writer per transition, and the reply semaphore.
#pragma once

#include "link/RegisterImage.h"
#include "link/ReplySemaphore.h"

#include <array>
#include <atomic>
#include <cstdint>

// Operations a window asks the link thread to run.
enum LinkOperation : int {
    REQ_SAVE_TO_FILE = 1, // read the whole device and save it to a file
    REQ_RECALL_MODE = 4,  // recall the requested mode and re-read everything
    REQ_LOAD_SCENE = 11,  // write the registers of a preset file into the device
    REQ_STORE_MODE = 13,  // store the working settings as the requested mode
};
inline constexpr int LINK_REQUEST_COUNT = 16;

// Confirmations of the processor's WiFi module, one bit each.
enum WifiConfirmation : uint32_t {
    WIFI_ROUTE_SSID = 1u << 0,
    WIFI_ROUTE_PASSWORD = 1u << 1,
    WIFI_HOT_SSID = 1u << 2,
    WIFI_HOT_PASSWORD = 1u << 3,
    WIFI_MODE = 1u << 4,
    WIFI_RESTORE = 1u << 5,
    WIFI_RESTART = 1u << 6,
};

struct LinkState {
    std::atomic<int> linkRunning{1}; // 1 while the link thread must keep running
    // 1 from a link's start until its thread has ended, also a thread let go after it missed its
    // stop bound: while it is 1, no other link may start on this state (its start would set
    // linkRunning again and let the old thread run on beside the new one).
    std::atomic<int> linkThreadAlive{0};
    std::atomic<int> linkUp{0};      // 1 while a device is connected and answering
    std::atomic<int> linkPaused{0};  // 1 while the user has suspended the link

    std::atomic<int> waitingForReply{0};
    ReplySemaphore replySemaphore;

    std::atomic<int> recallAck{0};   // command 0x01 answered
    std::atomic<int> modeNameAck{0}; // command 0x04 answered (4)
    std::atomic<int> storeAck{0};    // command 0x10 answered
    // Bit m: mode m's name arrived since the mode window last took the bits.
    std::atomic<uint32_t> namesArrived{0};
    std::array<std::atomic<int>, MODE_COUNT + 1> nameReceived{}; // index = mode 1..16

    std::atomic<uint32_t> wifiConfirmations{0};

    // Entry n is 1 while operation n is requested; the link thread clears it before running it.
    std::array<std::atomic<int>, LINK_REQUEST_COUNT> linkRequest{};
};

// The link state of the running program.
LinkState &TheLinkState();
