// SPDX-License-Identifier: MIT
// Eight bytes at a time: the scans of the output path (display files, the
// local screen's cursor) pass over plain text a word at a time and look at
// single bytes only where one may need work.
#pragma once
#include <cstdint>
#include <cstring>

inline constexpr std::uint64_t byte_ones = 0x0101010101010101ull;
inline constexpr std::uint64_t byte_highs = 0x8080808080808080ull;

inline std::uint64_t load_8(const void* from) {
    std::uint64_t word;
    std::memcpy(&word, from, sizeof word);
    return word;
}

// Some byte of the word is below `limit` (at most 128).
inline bool any_byte_below(std::uint64_t word, std::uint8_t limit) {
    return ((word - byte_ones * limit) & ~word & byte_highs) != 0;
}

// Some byte of the word equals `value`.
inline bool any_byte_is(std::uint64_t word, std::uint8_t value) {
    return any_byte_below(word ^ (byte_ones * value), 1);
}
