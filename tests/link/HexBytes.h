// Bytes written as text in the tests: "80 05 06 00 00 13 C5".
#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

inline Bytes hex(const std::string &text)
{
    Bytes bytes;
    std::istringstream in(text);
    std::string item;
    while (in >> item)
        bytes.push_back(uint8_t(std::stoul(item, nullptr, 16)));
    return bytes;
}
