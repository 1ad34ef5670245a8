#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <doctest/doctest.h>

// Byte vectors in doctest's failure messages: the size and the first bytes.
namespace doctest {
template <>
struct StringMaker<std::vector<std::uint8_t>>
{
    static String convert(const std::vector<std::uint8_t>& bytes)
    {
        std::string text = std::to_string(bytes.size()) + " bytes {";
        for (std::size_t i = 0; i < bytes.size() && i < 16; ++i)
            text += (i ? " " : "") + std::to_string(bytes[i]);
        return (text + (bytes.size() > 16 ? " ...}" : "}")).c_str();
    }
};
} // namespace doctest
