// SPDX-License-Identifier: MIT
// The fields of the PCBOARD.SYS image (g_pcb.pcbsys_record): the file's one
// table, offsets from 0, and the accessors every reader and writer of a field
// uses. Text fields are blank padded, numbers 16-bit little-endian, flags
// "-1" (on) or " 0" (off).
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "bbs/records/record_fields.h"

namespace pcbsys_field {
inline constexpr record_field display{0, 2, field_kind::flag};   // shown on the local screen
inline constexpr record_field printer{2, 2, field_kind::flag};
inline constexpr record_field page_bell{4, 2, field_kind::flag};
inline constexpr record_field caller_alarm{6, 2, field_kind::flag};
inline constexpr record_field sysop_flag{8, 1, field_kind::byte};   // ' ' or 'X' acted on at log-off
inline constexpr record_field error_corrected{9, 2, field_kind::flag};
inline constexpr record_field graphics{11, 1, field_kind::byte};   // 'Y', 'N' or '7'
inline constexpr record_field port_speed{13, 5, field_kind::text};
inline constexpr record_field connect_speed{18, 5, field_kind::text};   // "Local" at the console
inline constexpr record_field user_number{23, 2, field_kind::int16};    // record number in USERS from 1
inline constexpr record_field first_name{25, 15, field_kind::text};
inline constexpr record_field logon_minute{52, 2, field_kind::int16};   // minute of the day 0..1439
inline constexpr record_field added_minutes{54, 2, field_kind::int16};
inline constexpr record_field logon_time{56, 5, field_kind::text};         // HH:MM
inline constexpr record_field time_allowed{61, 2, field_kind::int16};      // minutes
inline constexpr record_field download_limit{63, 2, field_kind::int16};    // kilobytes; 32767 unlimited
inline constexpr record_field time_adjustment{76, 2, field_kind::int16};   // minutes
inline constexpr record_field credit_minutes{78, 2, field_kind::int16};
inline constexpr record_field language{80, 4, field_kind::text};
inline constexpr record_field full_name{84, 25, field_kind::text};
inline constexpr record_field minutes_left{109, 2, field_kind::int16};   // kept current by minutes_left()
// A digit, a space without a network, or 255 with the node in the file's
// last two bytes.
inline constexpr record_field node{111, 1, field_kind::byte};
inline constexpr record_field conference{142, 2, field_kind::int16};   // set at exit

inline constexpr std::array all{
    display,       printer,    page_bell,     caller_alarm,   sysop_flag,      error_corrected,
    graphics,      port_speed, connect_speed, user_number,    first_name,      logon_minute,
    added_minutes, logon_time, time_allowed,  download_limit, time_adjustment, credit_minutes,
    language,      full_name,  minutes_left,  node,           conference,
};
}   // namespace pcbsys_field

bool pcbsys_flag(record_field field);                // on when the first character is '-'
void set_pcbsys_flag(record_field field, bool on);   // "-1" or " 0"
char pcbsys_char(record_field field);                // the field's first character
void set_pcbsys_char(record_field field, char value);
std::int16_t pcbsys_int(record_field field);
std::uint16_t pcbsys_word(record_field field);
void set_pcbsys_int(record_field field, std::int16_t value);
std::string pcbsys_text(record_field field);   // trailing blanks (and NULs) removed
std::string pcbsys_raw(record_field field);    // every character as stored
void set_pcbsys_text(record_field field, std::string_view text);
// The graphics byte, and the caller's graphics mode with it.
void set_pcbsys_graphics(char mode);
// The flags the display reads (local display, caller alarm, a language set)
// handed down to it. Every setter above calls it when it writes one of
// those fields; a writer of the image's bytes themselves (reading the file,
// blanking it) must call it too.
void hand_down_pcbsys_flags();
