// SPDX-License-Identifier: MIT
// Fixed-layout fields in byte images: blank-padded text without a length
// byte, 16-bit little-endian numbers, single bytes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// What a field of a fixed-layout record holds.
enum class field_kind : std::uint8_t {
    text,           // blank padded, no length byte
    flag,           // "-1" on, " 0" off
    byte,           // one byte: a number or a character
    int16,          // 16-bit little-endian, signed or not by use
    basic_double,   // an 8-byte BASIC double, kept as stored
};

// One row of a record's table of fields: each record (USERS, PCBOARD.SYS)
// has one table, and every reader and writer goes through it.
struct record_field {
    std::size_t offset;
    std::size_t width;
    field_kind kind;
};

std::uint16_t field_u16(std::span<const std::uint8_t> record, std::size_t offset);
std::int16_t field_i16(std::span<const std::uint8_t> record, std::size_t offset);
void put_field_u16(std::span<std::uint8_t> record, std::size_t offset, std::uint16_t value);
// The width characters as stored.
std::string field_raw(std::span<const std::uint8_t> record, std::size_t offset, std::size_t width);
// The width characters with trailing blanks (and NULs) removed.
std::string field_text(std::span<const std::uint8_t> record, std::size_t offset, std::size_t width);
// Fills the field with spaces and copies the first min(length, width)
// characters of the text into it.
void copy_to_field(std::span<std::uint8_t> field, std::string_view text);
void put_field_text(std::span<std::uint8_t> record, std::size_t offset, std::size_t width, std::string_view text);
