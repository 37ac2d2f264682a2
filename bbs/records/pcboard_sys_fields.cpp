// SPDX-License-Identifier: MIT
#include "bbs/records/pcboard_sys_fields.h"

#include <span>

#include "bbs/records/pcboard_records.h"
#include "display/display_settings.h"

namespace {
// Reads and changes single fields of the PCBOARD.SYS image in memory; the file itself is not
// touched here. Getters pass the image and the field's offset to the fixed-layout helpers or index
// the byte directly. Setters store first and then refresh the display's settings if the bytes
// written overlap a field the display reads. The field's kind is not checked, so the caller must
// pick the accessor that fits it.
std::span<std::uint8_t> image() { return g_pcb.pcbsys_record; }

// Only a write to a field the display reads is handed down again: the
// minutes left are written at every time check, before each line.
bool display_reads(record_field field) {
    // Both ranges are half-open, so neighbours do not overlap: sysop_flag (offset 8) against
    // caller_alarm (offset 6, width 2) tests 8 < 8, which is false.
    const auto overlaps = [field](record_field other) {
        return field.offset < other.offset + other.width && other.offset < field.offset + field.width;
    };
    return overlaps(pcbsys_field::display) || overlaps(pcbsys_field::caller_alarm) || overlaps(pcbsys_field::language);
}
}   // namespace

bool pcbsys_flag(record_field field) { return pcbsys_char(field) == '-'; }
void set_pcbsys_flag(record_field field, bool on) { set_pcbsys_text(field, on ? "-1" : " 0"); }
char pcbsys_char(record_field field) {
    // An offset past the image gives NUL, which pcbsys_flag then takes as off.
    return field.offset < g_pcb.pcbsys_record.size() ? static_cast<char>(g_pcb.pcbsys_record[field.offset]) : '\0';
}
void set_pcbsys_char(record_field field, char value) {
    if (field.offset < g_pcb.pcbsys_record.size()) g_pcb.pcbsys_record[field.offset] = static_cast<std::uint8_t>(value);
    if (display_reads(field)) hand_down_pcbsys_flags();
}
std::int16_t pcbsys_int(record_field field) { return field_i16(image(), field.offset); }
std::uint16_t pcbsys_word(record_field field) { return field_u16(image(), field.offset); }
void set_pcbsys_int(record_field field, std::int16_t value) {
    // Two bytes are written whatever the field's width says. A negative value keeps its bit
    // pattern: -1 is stored as FF FF, which pcbsys_int reads back as -1 and pcbsys_word as 65535.
    put_field_u16(image(), field.offset, static_cast<std::uint16_t>(value));
    if (display_reads(field)) hand_down_pcbsys_flags();
}
std::string pcbsys_text(record_field field) { return field_text(image(), field.offset, field.width); }
std::string pcbsys_raw(record_field field) { return field_raw(image(), field.offset, field.width); }
void set_pcbsys_text(record_field field, std::string_view text) {
    put_field_text(image(), field.offset, field.width, text);
    if (display_reads(field)) hand_down_pcbsys_flags();
}
void set_pcbsys_graphics(char mode) {
    set_pcbsys_char(pcbsys_field::graphics, mode);
    set_graphics_mode(mode);
}

// The caller alarm counts as off only when its first character is a blank.
void hand_down_pcbsys_flags() {
    set_display_screen({
        .local_display = pcbsys_flag(pcbsys_field::display),
        .local_bell = pcbsys_char(pcbsys_field::caller_alarm) != ' ',
        .caller_language = pcbsys_char(pcbsys_field::language) != ' ',
    });
}
