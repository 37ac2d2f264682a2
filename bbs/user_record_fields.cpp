// Field access to the USERS record image by offset.
#include "bbs/record_fields.h"
#include "bbs/user_record.h"

#include <algorithm>

namespace {
std::span<std::uint8_t> image() { return pcb.user_record; }
}  // namespace

std::string user_text(std::size_t offset, std::size_t width) { return field_text(image(), offset, width); }
void set_user_text(std::size_t offset, std::size_t width, std::string_view text) {
    put_field_text(image(), offset, width, text);
}
std::uint8_t user_byte(std::size_t offset) { return offset < user_record_size ? pcb.user_record[offset] : 0; }
void set_user_byte(std::size_t offset, std::uint8_t value) {
    if (offset < user_record_size) pcb.user_record[offset] = value;
}
std::int16_t user_int(std::size_t offset) { return field_i16(image(), offset); }
void set_user_int(std::size_t offset, std::int16_t value) {
    put_field_u16(image(), offset, static_cast<std::uint16_t>(value));
}
std::array<std::uint8_t, 8> user_double(std::size_t offset) {
    std::array<std::uint8_t, 8> bytes{};
    if (offset + 8 <= user_record_size)
        std::copy_n(pcb.user_record.begin() + static_cast<std::ptrdiff_t>(offset), 8, bytes.begin());
    return bytes;
}

std::string user_name_field() { return user_text(user_field::name, 25); }
std::string user_city() { return user_text(user_field::city, 24); }
std::string user_password() { return user_text(user_field::password, 12); }
std::string user_data_phone() { return user_text(user_field::data_phone, 13); }
std::string user_home_phone() { return user_text(user_field::home_phone, 13); }
std::string user_date_last_on() { return field_raw(image(), user_field::date_last_on, 6); }
std::string user_time_last_on() { return field_raw(image(), user_field::time_last_on, 5); }
bool expert_mode() { return pcb.user_record[user_field::expert] == 'Y'; }
std::string user_last_scan_date() { return field_raw(image(), user_field::last_scan_date, 6); }
std::uint8_t user_security_field() { return user_byte(user_field::security); }
std::uint16_t user_times_on() { return field_u16(image(), user_field::times_on); }
std::uint8_t user_page_length() { return user_byte(user_field::page_length); }
std::uint16_t user_uploads() { return field_u16(image(), user_field::uploads); }
std::uint16_t user_downloads() { return field_u16(image(), user_field::downloads); }
std::int16_t user_minutes_today() { return user_int(user_field::minutes_today); }
std::string user_comment1() { return user_text(user_field::comment1, 30); }
std::string user_comment2() { return user_text(user_field::comment2, 30); }
std::string user_expiry_date() { return field_raw(image(), user_field::expiry_date, 6); }
std::uint8_t user_capture_number() { return user_byte(user_field::capture_number); }
std::uint16_t user_extra_download_kb() { return field_u16(image(), user_field::extra_download_kb); }
