// The report bridge: HID reports over a loopback TCP connection, so that the console and a
// processor (or the standalone simulator) run as separate processes.
//
// Wire format: on connecting, the device side sends 4 bytes, the vendor id and then the product
// id, each high byte first. After that both sides send fixed 65-byte records, each one report with
// the report id (0) in byte 0. Closing the connection is unplugging the device.
#pragma once

#include "link/HidBackend.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

inline constexpr size_t BRIDGE_HEADER_SIZE = 4;
inline constexpr size_t BRIDGE_RECORD_SIZE = HID_REPORT_SIZE;

// Serves one HidBackend to one client at a time on 127.0.0.1 (later clients wait in the listen
// queue). For each client it enumerates the backend with the ids below and opens the first path;
// without a device the connection is closed at once. A client's records are written to the device, the device's reports
// are sent to the client; the session ends when either side goes away, and the device is closed again.
class BridgeServer {
public:
    // `device` must outlive the server and is used by nobody else while the server runs.
    explicit BridgeServer(HidBackend &device, uint16_t vendorId = MVT330_VENDOR_ID,
                          uint16_t productId = MVT330_PRODUCT_ID);
    ~BridgeServer();
    BridgeServer(const BridgeServer &) = delete;
    BridgeServer &operator=(const BridgeServer &) = delete;

    // Listens on 127.0.0.1:port (0 picks a free port). False, with Error() set, when the port
    // cannot be bound or the server already runs.
    bool Start(uint16_t port);
    // Ends the session and stops listening; returns within a few tens of milliseconds.
    void Stop();
    // The bound port while running.
    uint16_t Port() const { return port_.load(); }
    bool HasClient() const { return hasClient_.load(); }
    const std::string &Error() const { return error_; }

private:
    void acceptLoop();
    void serve(int client);
    void deviceToClient(int client, std::atomic<bool> &sessionOver);

    HidBackend &device_;
    const uint16_t vendorId_, productId_;
    int listener_ = -1;
    std::thread acceptThread_;
    std::atomic<bool> stopping_{false};
    std::atomic<uint16_t> port_{0};
    std::atomic<bool> hasClient_{false};
    std::string error_;
};

// A HidBackend that reaches a device through a BridgeServer at "HOST:PORT" (HOST a numeric IPv4
// address or "localhost"). Every wait is bounded.
class BridgeBackend final : public HidBackend {
public:
    explicit BridgeBackend(std::string address);
    ~BridgeBackend() override;

    // Connects when not connected, reads the header and returns one path ("bridge:HOST:PORT") when
    // the ids match. A header with other ids closes the connection. Empty when nothing answers.
    std::vector<std::string> Enumerate(uint16_t vendorId, uint16_t productId) override;
    // Uses the connection Enumerate made (or makes one); false when there is none.
    bool Open(const std::string &path) override;
    bool IsOpen() const override;
    // 65 bytes when a record arrived, 0 on timeout, -1 when not open or the connection closed
    // or broke.
    int Read(uint8_t *report, size_t size, int timeoutMs) override;
    // Sends one record (the report zero-padded or cut to 65 bytes); `size` or -1 when the
    // connection closed, broke or stayed full for a second.
    int Write(const uint8_t *report, size_t size) override;
    void Close() override;

    std::string Path() const { return "bridge:" + address_; }

private:
    bool connect(uint16_t vendorId, uint16_t productId);
    void disconnect();
    bool peerClosed();

    const std::string address_;
    int socket_ = -1;
    bool open_ = false;
    uint16_t vendorId_ = 0, productId_ = 0; // from the header of the current connection
    std::atomic<bool> broken_{false};
    uint8_t partial_[BRIDGE_RECORD_SIZE] = {}; // a record still arriving; the reader's alone
    size_t partialFill_ = 0;
};
