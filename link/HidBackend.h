// The only way to a device: enumerate by vendor and product id, open a path, read and write
// 65-byte reports (report id in byte 0, 64 payload bytes), close.
//
// Threads: one thread may Read while another Writes. Enumerate, Open and Close are called
// only while no other thread is inside Read or Write on the same backend.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

inline constexpr uint16_t MVT330_VENDOR_ID = 0x4084;
inline constexpr uint16_t MVT330_PRODUCT_ID = 0x4357;
inline constexpr size_t HID_REPORT_SIZE = 65; // report id + 64 payload bytes

class HidBackend {
public:
    virtual ~HidBackend() = default;

    // Paths of the present devices with these ids.
    virtual std::vector<std::string> Enumerate(uint16_t vendorId, uint16_t productId) = 0;
    // Opens the device for reading and writing; false when it cannot be opened.
    virtual bool Open(const std::string &path) = 0;
    virtual bool IsOpen() const = 0;
    // Reads one input report into report[0..size). Returns the number of bytes read, 0 when
    // no report arrived within timeoutMs, -1 when the device is gone or not open.
    virtual int Read(uint8_t *report, size_t size, int timeoutMs) = 0;
    // Writes one output report. Returns the number of bytes written, -1 on failure.
    virtual int Write(const uint8_t *report, size_t size) = 0;
    virtual void Close() = 0;
};

// Real hardware through hidapi.
std::unique_ptr<HidBackend> CreateHidApiBackend();
