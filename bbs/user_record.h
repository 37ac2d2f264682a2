// The caller's 400-byte record in PCBoard's USERS file. Offsets from 0; text
// fields blank padded, numbers little-endian, byte counts 8-byte BASIC doubles.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "bbs/pcboard_records.h"

namespace user_field {
inline constexpr std::size_t name = 0;               // 25
inline constexpr std::size_t city = 25;              // 24
inline constexpr std::size_t password = 49;          // 12
inline constexpr std::size_t data_phone = 61;        // 13
inline constexpr std::size_t home_phone = 74;        // 13
inline constexpr std::size_t date_last_on = 87;      // 6, YYMMDD
inline constexpr std::size_t time_last_on = 93;      // 5, HH:MM
inline constexpr std::size_t expert = 98;            // 1, 'Y'
inline constexpr std::size_t last_scan_date = 101;   // 6, YYMMDD
inline constexpr std::size_t security = 107;         // 1
inline constexpr std::size_t times_on = 108;         // 2
inline constexpr std::size_t page_length = 110;      // 1
inline constexpr std::size_t uploads = 111;          // 2
inline constexpr std::size_t downloads = 113;        // 2
inline constexpr std::size_t bytes_today = 115;      // 8, BASIC double
inline constexpr std::size_t comment1 = 123;         // 30
inline constexpr std::size_t comment2 = 153;         // 30
inline constexpr std::size_t minutes_today = 183;    // 2
inline constexpr std::size_t expiry_date = 185;      // 6, YYMMDD; '0' first means none
inline constexpr std::size_t expired_security = 191; // 1
inline constexpr std::size_t last_conference = 192;  // 1; 255 means the word at 398
inline constexpr std::size_t total_downloaded = 208; // 8, BASIC double
inline constexpr std::size_t total_uploaded = 216;   // 8, BASIC double
inline constexpr std::size_t conference_shown = 393; // 1, $CONF$
inline constexpr std::size_t capture_number = 394;   // 1, scratch and mail file names
inline constexpr std::size_t extra_download_kb = 396;// 2
inline constexpr std::size_t conference_word = 398;  // 2
}  // namespace user_field

using user_record_bytes = std::array<std::uint8_t, user_record_size>;

// Generic access to pcb.user_record.
std::string user_text(std::size_t offset, std::size_t width);     // trailing blanks removed
void set_user_text(std::size_t offset, std::size_t width, std::string_view text);
std::uint8_t user_byte(std::size_t offset);
void set_user_byte(std::size_t offset, std::uint8_t value);
std::int16_t user_int(std::size_t offset);
void set_user_int(std::size_t offset, std::int16_t value);
std::array<std::uint8_t, 8> user_double(std::size_t offset);     // the 8 bytes as stored

// The fields by name.
std::string user_name_field();
std::string user_city();
std::string user_password();
std::string user_data_phone();
std::string user_home_phone();
std::string user_date_last_on();
std::string user_time_last_on();
bool expert_mode();                  // offset 98 is 'Y'
std::string user_last_scan_date();
std::uint8_t user_security_field();
std::uint16_t user_times_on();
std::uint8_t user_page_length();
std::uint16_t user_uploads();
std::uint16_t user_downloads();
std::int16_t user_minutes_today();
std::string user_comment1();
std::string user_comment2();
std::string user_expiry_date();
std::uint8_t user_capture_number();
std::uint16_t user_extra_download_kb();

// Record n, counted from 1, at byte (n - 1) * 400 of pcbdat.users_path, under
// a byte-range lock on its 400 bytes. A missing file or a record past the end
// ends the program (codes 9999 reading, 9998 writing).
void read_user(user_record_bytes& buffer, std::uint16_t n);
void write_user(const user_record_bytes& buffer, std::uint16_t n);
// After PCBOARD.DAT: the caller's record, door.security_level (subscription
// expiry), door.current_conference, door.user_name.
void load_user();
void save_user();
