// SPDX-License-Identifier: MIT
// PCBoard keeps some numbers of its files as Microsoft Binary Format reals:
// the BASIC single (4 bytes) and double (8 bytes) forms.
#pragma once
#include <cstdint>
#include <span>
#include <string>

double mbf_single_to_real(std::span<const std::uint8_t, 4> bytes);
// Truncated toward zero; 0 below -2147483646 or above 2147483647.
std::int32_t mbf_single_to_long(std::span<const std::uint8_t, 4> bytes);
// The whole number, no padding, at most 10 characters.
std::string mbf_single_to_text(std::span<const std::uint8_t, 4> bytes);
double mbf_double_to_real(std::span<const std::uint8_t, 8> bytes);
// Truncated toward zero; a value outside 32 bits saturates.
std::int32_t mbf_double_to_long(std::span<const std::uint8_t, 8> bytes);

// The reverse, for the fields the door writes back: the nearest MBF value
// (0 for values too small to hold; the largest value for ones too large).
void real_to_mbf_single(double value, std::span<std::uint8_t, 4> bytes);
void real_to_mbf_double(double value, std::span<std::uint8_t, 8> bytes);
