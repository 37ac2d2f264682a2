// Field access to the PCBOARD.SYS image by offset.
#include "bbs/pcboard_records.h"
#include "bbs/pcboard_sys.h"
#include "bbs/record_fields.h"

namespace {
// The span points into the vector's own buffer, which pcboard_records_reset can replace, so take a
// new one for each access and keep none across a reset.
std::span<std::uint8_t> image() { return pcb.pcbsys_record; }
}  // namespace

bool pcbsys_flag(std::size_t offset) {
    // The size test comes first, so an offset past the image reads as off instead of indexing
    // outside the vector.
    return offset < pcb.pcbsys_record.size() && pcb.pcbsys_record[offset] == '-';
}
// Both texts fill the two-byte field exactly, and " 0" starts with a blank, so pcbsys_flag reads
// it back as off.
void set_pcbsys_flag(std::size_t offset, bool on) { put_field_text(image(), offset, 2, on ? "-1" : " 0"); }
std::int16_t pcbsys_int(std::size_t offset) { return field_i16(image(), offset); }
void set_pcbsys_int(std::size_t offset, std::int16_t value) {
    // The cast keeps the bit pattern: -2 becomes 0xFFFE, stored as FE FF, and pcbsys_int returns
    // -2 again.
    put_field_u16(image(), offset, static_cast<std::uint16_t>(value));
}
std::string pcbsys_text(std::size_t offset, std::size_t width) { return field_text(image(), offset, width); }
void set_pcbsys_text(std::size_t offset, std::size_t width, std::string_view text) {
    put_field_text(image(), offset, width, text);
}

bool pcbsys_display_on() { return pcbsys_flag(pcbsys_field::display); }
bool pcbsys_printer_on() { return pcbsys_flag(pcbsys_field::printer); }
bool pcbsys_page_bell() { return pcbsys_flag(pcbsys_field::page_bell); }
bool pcbsys_caller_alarm() { return pcbsys_flag(pcbsys_field::caller_alarm); }
// Indexed without a range check, unlike pcbsys_flag: the image must keep the full length that
// pcboard_records gives it.
char pcbsys_sysop_flag() { return static_cast<char>(pcb.pcbsys_record[pcbsys_field::sysop_flag]); }
void set_pcbsys_sysop_flag(char flag) { pcb.pcbsys_record[pcbsys_field::sysop_flag] = static_cast<std::uint8_t>(flag); }
char pcbsys_graphics() { return static_cast<char>(pcb.pcbsys_record[pcbsys_field::graphics]); }
// The mode is held twice, in the image byte and in pcb.graphics_mode. Change it through this
// function, since writing the byte alone leaves the two different.
void set_pcbsys_graphics(char mode) {
    pcb.pcbsys_record[pcbsys_field::graphics] = static_cast<std::uint8_t>(mode);
    pcb.graphics_mode = mode;
}
std::string pcbsys_port_speed() { return pcbsys_text(pcbsys_field::port_speed, 5); }
std::string pcbsys_connect_speed() { return pcbsys_text(pcbsys_field::connect_speed, 5); }
std::int16_t pcbsys_user_number() { return pcbsys_int(pcbsys_field::user_number); }
std::string pcbsys_first_name() { return pcbsys_text(pcbsys_field::first_name, 15); }
std::string pcbsys_full_name() { return pcbsys_text(pcbsys_field::full_name, 25); }
std::string pcbsys_language() { return pcbsys_text(pcbsys_field::language, 4); }
// Read raw, so blanks at the end stay and the positions of HH:MM do not shift; the other text
// getters trim.
std::string pcbsys_logon_time() { return field_raw(image(), pcbsys_field::logon_time, 5); }
std::int16_t pcbsys_logon_minute() { return pcbsys_int(pcbsys_field::logon_minute); }
std::int16_t pcbsys_added_minutes() { return pcbsys_int(pcbsys_field::added_minutes); }
std::int16_t pcbsys_time_allowed() { return pcbsys_int(pcbsys_field::time_allowed); }
std::int16_t pcbsys_download_limit() { return pcbsys_int(pcbsys_field::download_limit); }
std::int16_t pcbsys_time_adjustment() { return pcbsys_int(pcbsys_field::time_adjustment); }
std::int16_t pcbsys_credit_minutes() { return pcbsys_int(pcbsys_field::credit_minutes); }
// Changes only the image in memory; nothing is written to disk here.
void set_pcbsys_credit_minutes(std::int16_t minutes) { set_pcbsys_int(pcbsys_field::credit_minutes, minutes); }
