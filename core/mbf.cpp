// SPDX-License-Identifier: MIT
#include "core/mbf.h"

#include <bit>
#include <cmath>

#include "core/text_utils.h"

namespace {

// 2^n, for -1022 <= n <= 1023: built from its bits, so the exact scalings
// below need no maths library.
double power_of_two(int n) { return std::bit_cast<double>(static_cast<std::uint64_t>(1023 + n) << 52); }

// |value| = m x 2^e with m in [0.5, 1), for a finite value that is not 0.
double binary_fraction(double value, int& e) {
    int adjust = 0;
    if (std::fabs(value) < power_of_two(-1022)) {   // subnormal: into the normal range first
        value *= power_of_two(64);
        adjust = -64;
    }
    auto bits = std::bit_cast<std::uint64_t>(value);
    e = static_cast<int>((bits >> 52) & 0x7FF) - 1022 + adjust;
    bits = (bits & ~(std::uint64_t{0x7FF} << 52)) | (std::uint64_t{1022} << 52);
    return std::fabs(std::bit_cast<double>(bits));
}

// Both forms: value = (-1)^sign x (1 + mantissa / 2^bits) x 2^(exponent - 129),
// exponent 0 meaning 0.
double mbf_value(std::uint8_t exponent, bool negative, std::uint64_t mantissa, int bits) {
    if (exponent == 0) return 0.0;
    double value = (1.0 + static_cast<double>(mantissa) * power_of_two(-bits)) * power_of_two(exponent - 129);
    return negative ? -value : value;
}

std::int32_t truncate_saturated(double value) {
    if (std::isnan(value)) return 0;
    value = std::trunc(value);
    if (value >= 2147483647.0) return 2147483647;
    if (value <= -2147483648.0) return -2147483647 - 1;
    return static_cast<std::int32_t>(value);
}

// exponent and the fraction of the mantissa, scaled to 2^bits; false for a
// value that is 0 in MBF.
bool mbf_parts(double value, int bits, int& exponent, std::uint64_t& mantissa) {
    if (value == 0.0 || std::isnan(value)) return false;
    if (std::isinf(value)) {
        exponent = 255;
        mantissa = (std::uint64_t{1} << bits) - 1;
        return true;
    }
    int e = 0;
    double m = binary_fraction(value, e);   // |value| = m x 2^e, m in [0.5, 1)
    exponent = e + 128;
    auto scaled = static_cast<std::uint64_t>(round_half_away((2.0 * m - 1.0) * power_of_two(bits)));
    if (scaled >> bits) {   // rounding carried into the hidden bit
        scaled = 0;
        ++exponent;
    }
    if (exponent < 1) return false;
    if (exponent > 255) {
        exponent = 255;
        scaled = (std::uint64_t{1} << bits) - 1;
    }
    mantissa = scaled;
    return true;
}

}   // namespace

double mbf_single_to_real(std::span<const std::uint8_t, 4> bytes) {
    std::uint64_t mantissa = (std::uint64_t{bytes[2] & 0x7Fu} << 16) | (std::uint64_t{bytes[1]} << 8) | bytes[0];
    return mbf_value(bytes[3], (bytes[2] & 0x80) != 0, mantissa, 23);
}

std::int32_t mbf_single_to_long(std::span<const std::uint8_t, 4> bytes) {
    double value = mbf_single_to_real(bytes);
    if (value < -2147483646.0 || value > 2147483647.0) return 0;
    return static_cast<std::int32_t>(std::trunc(value));
}

std::string mbf_single_to_text(std::span<const std::uint8_t, 4> bytes) {
    return cut_text(real_to_text(mbf_single_to_real(bytes), 0, 0), 10);
}

double mbf_double_to_real(std::span<const std::uint8_t, 8> bytes) {
    // The top 39 bits of the 55-bit mantissa (bytes 2 to 6) are what a real keeps.
    std::uint64_t mantissa = std::uint64_t{bytes[6] & 0x7Fu};
    for (int i = 5; i >= 2; --i) mantissa = (mantissa << 8) | bytes[static_cast<std::size_t>(i)];
    return mbf_value(bytes[7], (bytes[6] & 0x80) != 0, mantissa, 39);
}

std::int32_t mbf_double_to_long(std::span<const std::uint8_t, 8> bytes) {
    return truncate_saturated(mbf_double_to_real(bytes));
}

void real_to_mbf_single(double value, std::span<std::uint8_t, 4> bytes) {
    int exponent = 0;
    std::uint64_t mantissa = 0;
    for (auto& b : bytes) b = 0;
    if (!mbf_parts(value, 23, exponent, mantissa)) return;
    bytes[0] = static_cast<std::uint8_t>(mantissa);
    bytes[1] = static_cast<std::uint8_t>(mantissa >> 8);
    bytes[2] = static_cast<std::uint8_t>(((mantissa >> 16) & 0x7F) | (value < 0 ? 0x80 : 0));
    bytes[3] = static_cast<std::uint8_t>(exponent);
}

void real_to_mbf_double(double value, std::span<std::uint8_t, 8> bytes) {
    int exponent = 0;
    std::uint64_t mantissa = 0;
    for (auto& b : bytes) b = 0;
    if (!mbf_parts(value, 55, exponent, mantissa)) return;
    for (std::size_t i = 0; i < 6; ++i) bytes[i] = static_cast<std::uint8_t>(mantissa >> (8 * i));
    bytes[6] = static_cast<std::uint8_t>(((mantissa >> 48) & 0x7F) | (value < 0 ? 0x80 : 0));
    bytes[7] = static_cast<std::uint8_t>(exponent);
}
