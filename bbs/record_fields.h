// Fixed-layout fields in byte images: blank-padded text without a length
// byte, 16-bit little-endian numbers, single bytes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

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
void put_field_text(std::span<std::uint8_t> record, std::size_t offset, std::size_t width,
                    std::string_view text);
