// SPDX-License-Identifier: MIT
// The fields of the caller's 400-byte USERS record image (g_pcb.user_record):
// the record's one table, offsets from 0, and the accessors every reader and
// writer of a field uses.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "bbs/records/pcboard_records.h"
#include "bbs/records/record_fields.h"

namespace user_field {
// Lays out the caller's USERS record as rows of offset, width and kind, and declares the accessors
// that take such a row. The rows drive nothing by themselves: a caller passes one to the accessor
// matching its kind, which works on the shared image in g_pcb. Offsets must match the file byte
// for byte, because the record is read and written whole.
inline constexpr record_field name{0, 25, field_kind::text};
inline constexpr record_field city{25, 24, field_kind::text};
inline constexpr record_field password{49, 12, field_kind::text};
inline constexpr record_field data_phone{61, 13, field_kind::text};
inline constexpr record_field home_phone{74, 13, field_kind::text};
inline constexpr record_field date_last_on{87, 6, field_kind::text};      // YYMMDD
inline constexpr record_field time_last_on{93, 5, field_kind::text};      // HH:MM
inline constexpr record_field expert{98, 1, field_kind::byte};            // 'Y'
// Bytes 99 and 100 have no row; they stay in the image and go back to the file as they were read.
inline constexpr record_field last_scan_date{101, 6, field_kind::text};   // YYMMDD
inline constexpr record_field security{107, 1, field_kind::byte};
inline constexpr record_field times_on{108, 2, field_kind::int16};
inline constexpr record_field page_length{110, 1, field_kind::byte};
inline constexpr record_field uploads{111, 2, field_kind::int16};
inline constexpr record_field downloads{113, 2, field_kind::int16};
inline constexpr record_field bytes_today{115, 8, field_kind::basic_double};
inline constexpr record_field comment1{123, 30, field_kind::text};
inline constexpr record_field comment2{153, 30, field_kind::text};
inline constexpr record_field minutes_today{183, 2, field_kind::int16};
inline constexpr record_field expiry_date{185, 6, field_kind::text};   // YYMMDD; '0' first means none
// load_user takes the security level from here instead of from security once the subscription has
// expired.
inline constexpr record_field expired_security{191, 1, field_kind::byte};
// write_pcboard_sys also copies this byte into the conference field of PCBOARD.SYS when PCBoard
// started the door.
inline constexpr record_field last_conference{192, 1, field_kind::byte};   // 255 means the word at 398
// No row covers bytes 193 to 207, and the next gap runs from 224, the end of total_uploaded, to
// 392.
inline constexpr record_field total_downloaded{208, 8, field_kind::basic_double};
inline constexpr record_field total_uploaded{216, 8, field_kind::basic_double};
inline constexpr record_field conference_shown{393, 1, field_kind::byte};   // $CONF$
inline constexpr record_field capture_number{394, 1, field_kind::byte};     // scratch and mail file names
inline constexpr record_field extra_download_kb{396, 2, field_kind::int16};
// These are the last two bytes of the record: 398 + 2 = 400, which is user_record_size.
inline constexpr record_field conference_word{398, 2, field_kind::int16};

// The array takes its length from this list, so a new field has to be added here as well as above
// to be part of it. The rows stand in order of offset.
inline constexpr std::array all{
    name,
    city,
    password,
    data_phone,
    home_phone,
    date_last_on,
    time_last_on,
    expert,
    last_scan_date,
    security,
    times_on,
    page_length,
    uploads,
    downloads,
    bytes_today,
    comment1,
    comment2,
    minutes_today,
    expiry_date,
    expired_security,
    last_conference,
    total_downloaded,
    total_uploaded,
    conference_shown,
    capture_number,
    extra_download_kb,
    conference_word,
};
}   // namespace user_field

std::string user_text(record_field field);   // trailing blanks (and NULs) removed
std::string user_raw(record_field field);    // every character as stored
// Text longer than the field is cut to its width and shorter text is padded with blanks, so
// nothing of the old value remains.
void set_user_text(record_field field, std::string_view text);
// An offset outside the record reads as 0, and set_user_byte ignores a write there.
std::uint8_t user_byte(record_field field);
void set_user_byte(record_field field, std::uint8_t value);
std::int16_t user_int(record_field field);
// Takes the same two bytes as user_int without a sign: FF FF is 65535 here and -1 there.
std::uint16_t user_word(record_field field);
void set_user_int(record_field field, std::int16_t value);
std::array<std::uint8_t, 8> user_double(record_field field);   // the 8 bytes as stored
