// libFuzzer target for the preset file decoder: any byte string must decode without reading
// outside the input, and a file that decodes must hold exactly the model's registers, as its
// header declares, within the bytes given.
#include "presets/CZB_FileData.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    PresetHeader header;
    std::vector<int32_t> values;
    const int result = DecodePresetBytes(data, size, header, values);
    if (result != MODE_FILE_OK && result != MODE_FILE_CHECKSUM && result != MODE_FILE_DAMAGED &&
        result != MODE_FILE_OTHER_VERSION)
        std::abort();
    if (result == MODE_FILE_OK) {
        if (header.count != kPresetRegisterCount || values.size() != static_cast<size_t>(header.count))
            std::abort();
        for (int32_t value : values)
            if (value < 0 || value > 0xFFFF)
                std::abort();
    }
    if (result != MODE_FILE_OK && !values.empty())
        std::abort();
    return 0;
}
