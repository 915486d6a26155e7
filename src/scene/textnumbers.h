// Numbers appended to file text as printf would write them in the C locale, whatever the
// process locale.
#pragma once

#include <charconv>
#include <string>

// "%d".
inline void AppendInt(std::string& out, int value) {
    char buffer[16];
    out.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

// "%f": six decimals, decimal point.
inline void AppendFixed(std::string& out, float value) {
    char buffer[400];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value), std::chars_format::fixed, 6);
    out.append(buffer, result.ptr);
}
