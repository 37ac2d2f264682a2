// SPDX-License-Identifier: MIT
#include "bbs/records/user_record_fields.h"

#include <algorithm>
#include <span>

namespace {
// Reads and writes single fields of the caller's USERS record image; a change stays in memory
// until save_user writes the whole record. Text and 16-bit numbers go through the shared
// fixed-layout helpers, while single bytes and doubles are taken from the image directly behind
// their own range checks.
std::span<std::uint8_t> image() { return g_pcb.user_record; }
}   // namespace

std::string user_text(record_field field) { return field_text(image(), field.offset, field.width); }
std::string user_raw(record_field field) { return field_raw(image(), field.offset, field.width); }
void set_user_text(record_field field, std::string_view text) {
    put_field_text(image(), field.offset, field.width, text);
}
// The result is unsigned, so the 255 marker in last_conference arrives as 255 and not as -1.
std::uint8_t user_byte(record_field field) {
    return field.offset < user_record_size ? g_pcb.user_record[field.offset] : 0;
}
void set_user_byte(record_field field, std::uint8_t value) {
    if (field.offset < user_record_size) g_pcb.user_record[field.offset] = value;
}
std::int16_t user_int(record_field field) { return field_i16(image(), field.offset); }
std::uint16_t user_word(record_field field) { return field_u16(image(), field.offset); }
void set_user_int(record_field field, std::int16_t value) {
    put_field_u16(image(), field.offset, static_cast<std::uint16_t>(value));
}
std::array<std::uint8_t, 8> user_double(record_field field) {
    std::array<std::uint8_t, 8> bytes{};
    // A field that would run past the record gives eight zero bytes, never a part of the value.
    if (field.offset + 8 <= user_record_size)
        std::copy_n(g_pcb.user_record.begin() + static_cast<std::ptrdiff_t>(field.offset), 8, bytes.begin());
    return bytes;
}
