// PCBOARD.SYS: the door interface file PCBoard writes before it starts the
// door and reads back when the door ends. Offsets from 0; text fields are
// blank padded, numbers 16-bit little-endian, flags "-1" (on) or " 0" (off).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace pcbsys_field {
inline constexpr std::size_t display = 0;           // 2, flag: shown on the local screen
inline constexpr std::size_t printer = 2;           // 2, flag
inline constexpr std::size_t page_bell = 4;         // 2, flag
inline constexpr std::size_t caller_alarm = 6;      // 2, flag
inline constexpr std::size_t sysop_flag = 8;        // 1, ' ' or 'X' acted on at log-off
inline constexpr std::size_t error_corrected = 9;   // 2, flag
inline constexpr std::size_t graphics = 11;         // 1, 'Y', 'N' or '7'
inline constexpr std::size_t port_speed = 13;       // 5, text
inline constexpr std::size_t connect_speed = 18;    // 5, text; "Local" at the console
inline constexpr std::size_t user_number = 23;      // 2, record number in USERS from 1
inline constexpr std::size_t first_name = 25;       // 15, text
inline constexpr std::size_t logon_minute = 52;     // 2, minute of the day 0..1439
inline constexpr std::size_t added_minutes = 54;    // 2
inline constexpr std::size_t logon_time = 56;       // 5, HH:MM
inline constexpr std::size_t time_allowed = 61;     // 2, minutes
inline constexpr std::size_t download_limit = 63;   // 2, kilobytes; 32767 unlimited
inline constexpr std::size_t time_adjustment = 76;  // 2, minutes
inline constexpr std::size_t credit_minutes = 78;   // 2
inline constexpr std::size_t language = 80;         // 4, text
inline constexpr std::size_t full_name = 84;        // 25, text
inline constexpr std::size_t minutes_left = 109;    // 2, kept current by minutes_left()
inline constexpr std::size_t conference = 142;      // 2, set at exit
}  // namespace pcbsys_field

// Generic access to pcb.pcbsys_record.
bool pcbsys_flag(std::size_t offset);                 // on when the first character is '-'
void set_pcbsys_flag(std::size_t offset, bool on);    // "-1" or " 0"
std::int16_t pcbsys_int(std::size_t offset);
void set_pcbsys_int(std::size_t offset, std::int16_t value);
std::string pcbsys_text(std::size_t offset, std::size_t width);   // trailing blanks removed
void set_pcbsys_text(std::size_t offset, std::size_t width, std::string_view text);

// The fields by name.
bool pcbsys_display_on();
bool pcbsys_printer_on();
bool pcbsys_page_bell();
bool pcbsys_caller_alarm();
char pcbsys_sysop_flag();
void set_pcbsys_sysop_flag(char flag);
char pcbsys_graphics();
void set_pcbsys_graphics(char mode);
std::string pcbsys_port_speed();
std::string pcbsys_connect_speed();
std::int16_t pcbsys_user_number();
std::string pcbsys_first_name();
std::string pcbsys_full_name();
std::string pcbsys_language();
std::string pcbsys_logon_time();
std::int16_t pcbsys_logon_minute();
std::int16_t pcbsys_added_minutes();
std::int16_t pcbsys_time_allowed();
std::int16_t pcbsys_download_limit();
std::int16_t pcbsys_time_adjustment();
std::int16_t pcbsys_credit_minutes();
void set_pcbsys_credit_minutes(std::int16_t minutes);

// Reads door.pcbsys_path into pcb (first 144 bytes, the rest into the tail);
// a missing file ends the program with code 9990.
void read_pcboard_sys();
// read_pcboard_sys, the logged-in check, and the values derived from it.
void load_pcboard_sys();
// Rewrites PCBOARD.SYS with exactly as many bytes as were read, replacing the
// file in one step; a failure ends the program (code 112).
void write_pcboard_sys();
// Offsets 9 to 127 to spaces (the caller is gone), then write_pcboard_sys.
void blank_pcboard_sys();
