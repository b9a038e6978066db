// A whole, correctly sealed preset file of any register count, as a writer of another version
// (or a hostile one) would make it: the readers must judge it by its count, not by its checksum.
#pragma once

#include "common/Crc16.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

// The file of decoded content: bytes 0..255 as they are, then each further byte as two symbols
// of the table at content offset 20, high nibble first, and two closing bytes.
inline std::vector<uint8_t> EncodePresetContent(const std::vector<uint8_t> &content)
{
    std::vector<uint8_t> file(content.begin(), content.begin() + 256);
    for (size_t at = 256; at < content.size(); ++at) {
        file.push_back(content[20 + (content[at] >> 4)]);
        file.push_back(content[20 + (content[at] & 0xF)]);
    }
    file.push_back(0);
    file.push_back(0);
    return file;
}

// values.size() registers at offset 512, model code `model`, lock flag 0, symbols 0x40..0x53.
inline std::vector<uint8_t> PresetFileBytes(const std::vector<int32_t> &values, int32_t model)
{
    const size_t dataEnd = 512 + 2 * values.size();
    std::vector<uint8_t> content(dataEnd + 4, 0x5A);
    auto put32 = [&](size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i)
            content[at + size_t(i)] = uint8_t(value >> (8 * i));
    };
    for (size_t i = 0; i < 20; ++i)
        content[20 + i] = uint8_t(0x40 + i);
    put32(256, 512);
    put32(266, uint32_t(values.size()));
    put32(276, uint32_t(model));
    put32(286, 0);
    content[296] = 0;
    put32(301, 0);
    for (size_t field = 0; field < 6; ++field)
        put32(306 + 5 * field, 1);
    for (size_t i = 0; i < values.size(); ++i) {
        content[512 + 2 * i] = uint8_t(values[i]);
        content[512 + 2 * i + 1] = uint8_t(values[i] >> 8);
    }
    put32(dataEnd, Crc16(content.data(), dataEnd));
    return EncodePresetContent(content);
}

inline void WritePresetFileBytes(const std::filesystem::path &path, const std::vector<int32_t> &values, int32_t model)
{
    const std::vector<uint8_t> bytes = PresetFileBytes(values, model);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
}
