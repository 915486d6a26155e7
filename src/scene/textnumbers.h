// Numbers in file text: written as printf would write them in the C locale, read with a decimal
// comma, whatever the process locale.
#pragma once

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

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

// Whether a decimal number (decimal point or comma) that lies outside a float's range is too
// small rather than too large: its order of magnitude, from the digits and the exponent, is
// below one.
inline bool IsTinyNumber(std::string_view number) {
    size_t i = 0;
    const size_t n = number.size();
    if (i < n && number[i] == '-') i++;
    long long order = 0;   // digits before the point, less the zeros after it before a digit
    bool nonzero = false;
    for (; i < n && number[i] >= '0' && number[i] <= '9'; i++)
        if (nonzero || number[i] != '0') nonzero = true, order++;
    if (i < n && (number[i] == '.' || number[i] == ',')) {
        for (i++; i < n && number[i] >= '0' && number[i] <= '9'; i++) {
            if (!nonzero && number[i] == '0') order--;
            else nonzero = true;
        }
    }
    long long exponent = 0;
    bool negative = false;
    if (i < n && (number[i] == 'e' || number[i] == 'E')) {
        i++;
        if (i < n && number[i] == '-') negative = true, i++;
        for (; i < n && number[i] >= '0' && number[i] <= '9'; i++)
            exponent = std::min(exponent * 10 + (number[i] - '0'), 1000000000000LL);
    }
    return order + (negative ? -exponent : exponent) <= 0;
}

// Longest token the real readers take; a longer one is refused.
constexpr size_t MAXREALTOKEN = 2047;

// ReadCommaReal the long way: the token copied with its comma turned into a point and handed
// to std::from_chars.
inline bool ReadCommaRealByCopy(std::string_view token, float& value) {
    constexpr size_t capacity = MAXREALTOKEN + 1;
    char buffer[capacity];
    const size_t n = token.size();
    if (n >= capacity) return false;
    for (size_t i = 0; i < n; i++) buffer[i] = token[i] == ',' ? '.' : token[i];
    const auto result = std::from_chars(buffer, buffer + n, value, std::chars_format::general);
    if (result.ptr != buffer + n) return false;
    if (result.ec == std::errc::result_out_of_range) {
        if (!IsTinyNumber(std::string_view(buffer, n))) return false;
        value = buffer[0] == '-' ? -0.0f : 0.0f;
        return true;
    }
    return result.ec == std::errc() && std::isfinite(value);
}

// 10^k as the nearest double, for k = -64..63 at [k + 64].
inline constexpr double powersoften[128] = {
    1e-64, 1e-63, 1e-62, 1e-61, 1e-60, 1e-59, 1e-58, 1e-57, 1e-56, 1e-55, 1e-54, 1e-53, 1e-52, 1e-51,
    1e-50, 1e-49, 1e-48, 1e-47, 1e-46, 1e-45, 1e-44, 1e-43, 1e-42, 1e-41, 1e-40, 1e-39, 1e-38, 1e-37,
    1e-36, 1e-35, 1e-34, 1e-33, 1e-32, 1e-31, 1e-30, 1e-29, 1e-28, 1e-27, 1e-26, 1e-25, 1e-24, 1e-23,
    1e-22, 1e-21, 1e-20, 1e-19, 1e-18, 1e-17, 1e-16, 1e-15, 1e-14, 1e-13, 1e-12, 1e-11, 1e-10, 1e-9,
    1e-8, 1e-7, 1e-6, 1e-5, 1e-4, 1e-3, 1e-2, 1e-1, 1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9,
    1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22, 1e23, 1e24, 1e25,
    1e26, 1e27, 1e28, 1e29, 1e30, 1e31, 1e32, 1e33, 1e34, 1e35, 1e36, 1e37, 1e38, 1e39, 1e40, 1e41,
    1e42, 1e43, 1e44, 1e45, 1e46, 1e47, 1e48, 1e49, 1e50, 1e51, 1e52, 1e53, 1e54, 1e55, 1e56, 1e57,
    1e58, 1e59, 1e60, 1e61, 1e62, 1e63,
};

// A decimal number with a comma as ScanCommaReal gathers it: the value is
// digits * 10^exponent, less than 10^-18 of it dropped with the digits after the 19th.
struct CommaReal {
    uint64_t digits = 0;     // the first 19 significant digits at the most
    int exponent = 0;        // of the last digit kept, the written exponent included
    bool negative = false;
    bool any = false;        // a digit was met
    bool simple = true;      // false for an exponent of more than five digits or one without digits
};

// Gathers "[-]digits[,digits][(e|E)[-]digits]" from p on, as far as that form goes, and returns
// where it stopped: at `end`, at the first byte that does not fit, or at an 'e' or 'E' with no
// digits after it (number.simple false). Pre: end - p <= MAXREALTOKEN + 1, which keeps the
// exponent's count in range.
inline const char* ScanCommaReal(const char* p, const char* end, CommaReal& number) {
    number = CommaReal{};
    number.negative = p < end && *p == '-';
    if (number.negative) p++;
    int kept = 0;
    for (; p < end && static_cast<unsigned>(*p - '0') < 10; p++) {
        number.any = true;
        const int d = *p - '0';
        if (kept == 19) number.exponent++;
        else if (kept > 0 || d != 0) number.digits = number.digits * 10 + static_cast<uint64_t>(d), kept++;
    }
    if (p < end && *p == ',') {
        for (p++; p < end && static_cast<unsigned>(*p - '0') < 10; p++) {
            number.any = true;
            const int d = *p - '0';
            if (kept == 19) continue;
            if (kept > 0 || d != 0) number.digits = number.digits * 10 + static_cast<uint64_t>(d), kept++;
            number.exponent--;
        }
    }
    if (p < end && (*p == 'e' || *p == 'E')) {
        const char* const at = p++;
        const bool below = p < end && *p == '-';
        if (below) p++;
        const char* const first = p;
        int written = 0;
        for (; p < end && static_cast<unsigned>(*p - '0') < 10; p++)
            if (p - first < 6) written = written * 10 + (*p - '0');
        if (p == first) {
            number.simple = false;
            return at;
        }
        if (p - first > 5) number.simple = false;
        number.exponent += below ? -written : written;
    }
    return p;
}

// The float nearest to a gathered number, ties to even, when a quick reckoning can tell it;
// false when it cannot (the number must then go the long way).
//
// The digits are an integer m of at most 19 digits and the number is m * 10^k; in double
// precision that product is within 3.2 units in the last place of the true value (m converted,
// 10^k from the table and the product each rounded once, and the dropped digits of a longer
// number weigh less than 10^-18 of it). Unless a float rounding boundary, a midpoint between
// two floats, lies within 16 units of the product, the float nearest the product is the float
// nearest the true value. Boundaries, subnormal and huge results are left to the long way.
inline bool NearestFloat(const CommaReal& number, float& value) {
    if (!number.any || !number.simple) return false;
    if (number.digits == 0) {
        value = number.negative ? -0.0f : 0.0f;
        return true;
    }
    if (number.exponent < -64 || number.exponent > 40) return false;
    const double product = static_cast<double>(number.digits) * powersoften[number.exponent + 64];
    if (!(product >= 0x1p-125 && product < 0x1p127)) return false;
    const uint64_t below = std::bit_cast<uint64_t>(product) & ((uint64_t{1} << 29) - 1);
    const uint64_t midpoint = uint64_t{1} << 28;
    if (below + 16 >= midpoint && below <= midpoint + 16) return false;
    const float nearest = static_cast<float>(product);
    value = number.negative ? -nearest : nearest;
    return true;
}

// Reads a whole token as a real number with a decimal comma: what std::from_chars reads in its
// general format once the comma is a point ("-1,5e-05", "0,800000", "12", ",5", "1E3";
// "nan" and "inf" among them). Returns false when the token is not one such number as a whole,
// or is not finite, or lies beyond a float's range; a number too small for a float reads as 0
// with its sign. The value is the float nearest to the decimal number, ties to even: bit for
// bit what from_chars gives. A token of more than MAXREALTOKEN characters is refused.
// Locale-free; reads the token where it lies, and goes the long way (ReadCommaRealByCopy) only
// for what NearestFloat cannot tell.
inline bool ReadCommaReal(std::string_view token, float& value) {
    if (token.size() > MAXREALTOKEN) return false;
    const char* const end = token.data() + token.size();
    CommaReal number;
    if (ScanCommaReal(token.data(), end, number) == end && NearestFloat(number, value)) return true;
    return ReadCommaRealByCopy(token, value);
}
