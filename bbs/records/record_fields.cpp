// SPDX-License-Identifier: MIT
#include "bbs/records/record_fields.h"

#include <algorithm>

// Moves 16-bit numbers and blank-padded text in and out of byte images, holding record accesses
// within the span. Text that would run over the end is cut to the bytes that remain, while a
// number that does not fit whole reads as 0 and is not written.
std::uint16_t field_u16(std::span<const std::uint8_t> record, std::size_t offset) {
    if (offset + 2 > record.size()) return 0;
    // The low byte comes first: 2C 01 gives 0x2C + 0x100 = 300.
    return static_cast<std::uint16_t>(record[offset] | (record[offset + 1] << 8));
}

std::int16_t field_i16(std::span<const std::uint8_t> record, std::size_t offset) {
    return static_cast<std::int16_t>(field_u16(record, offset));
}

void put_field_u16(std::span<std::uint8_t> record, std::size_t offset, std::uint16_t value) {
    if (offset + 2 > record.size()) return;
    record[offset] = static_cast<std::uint8_t>(value & 0xFF);
    record[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

std::string field_raw(std::span<const std::uint8_t> record, std::size_t offset, std::size_t width) {
    if (offset >= record.size()) return {};
    width = std::min(width, record.size() - offset);
    return std::string(record.begin() + static_cast<std::ptrdiff_t>(offset),
                       record.begin() + static_cast<std::ptrdiff_t>(offset + width));
}

std::string field_text(std::span<const std::uint8_t> record, std::size_t offset, std::size_t width) {
    // Only the end is trimmed; leading blanks stay, so a stored " 0" comes back whole.
    std::string text = field_raw(record, offset, width);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
    return text;
}

void copy_to_field(std::span<std::uint8_t> field, std::string_view text) {
    // Blanking first keeps the tail of a longer old value from showing behind a shorter new one.
    std::fill(field.begin(), field.end(), static_cast<std::uint8_t>(' '));
    std::size_t count = std::min(field.size(), text.size());
    for (std::size_t i = 0; i < count; ++i) field[i] = static_cast<std::uint8_t>(text[i]);
}

void put_field_text(std::span<std::uint8_t> record, std::size_t offset, std::size_t width, std::string_view text) {
    if (offset >= record.size()) return;
    // The return above keeps this subtraction from wrapping, as both sides are unsigned.
    width = std::min(width, record.size() - offset);
    copy_to_field(record.subspan(offset, width), text);
}
