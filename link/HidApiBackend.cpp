// HidBackend on hidapi (the hidraw backend on Linux). The only file of the link that talks to
// the operating system's device layer.
#include "link/HidBackend.h"

#include <hidapi.h>

#include <mutex>

namespace {

// hid_init and hid_exit are process-wide; initialise once, never tear down while running.
void ensureHidInit()
{
    static std::once_flag once;
    std::call_once(once, [] { hid_init(); });
}

class HidApiBackend final : public HidBackend {
public:
    ~HidApiBackend() override { Close(); }

    std::vector<std::string> Enumerate(uint16_t vendorId, uint16_t productId) override
    {
        ensureHidInit();
        std::vector<std::string> paths;
        hid_device_info *list = hid_enumerate(vendorId, productId);
        for (hid_device_info *info = list; info; info = info->next)
            if (info->path && info->vendor_id == vendorId && info->product_id == productId)
                paths.emplace_back(info->path);
        hid_free_enumeration(list);
        return paths;
    }

    bool Open(const std::string &path) override
    {
        ensureHidInit();
        Close();
        device_ = hid_open_path(path.c_str());
        return device_ != nullptr;
    }

    bool IsOpen() const override { return device_ != nullptr; }

    int Read(uint8_t *report, size_t size, int timeoutMs) override
    {
        if (!device_ || size < 2)
            return -1;
        // hidapi returns reports without the id byte on devices that use none: put it back so
        // that callers always see report id 0 in byte 0.
        report[0] = 0;
        const int n = hid_read_timeout(device_, report + 1, size - 1, timeoutMs);
        return n < 0 ? -1 : n == 0 ? 0 : n + 1;
    }

    int Write(const uint8_t *report, size_t size) override
    {
        if (!device_)
            return -1;
        return hid_write(device_, report, size);
    }

    void Close() override
    {
        if (device_) {
            hid_close(device_);
            device_ = nullptr;
        }
    }

private:
    hid_device *device_ = nullptr;
};

} // namespace

std::unique_ptr<HidBackend> CreateHidApiBackend()
{
    return std::make_unique<HidApiBackend>();
}
