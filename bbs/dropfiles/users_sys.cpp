// SPDX-License-Identifier: MIT
#include "bbs/dropfiles/users_sys.h"

#include <string>

#include "bbs/records/record_fields.h"
#include "core/text_utils.h"

namespace {

constexpr std::size_t header_size = 40;
constexpr std::size_t header_record_size = 6;   // 2, the fixed record's size

// In the fixed record, from its start.
constexpr std::size_t name_offset = 0;              // 26
constexpr std::size_t city_offset = 26;             // 25
constexpr std::size_t expert_offset = 100;          // 1
constexpr std::size_t security_offset = 105;        // 2
constexpr std::size_t page_length_offset = 109;     // 1
constexpr std::size_t alias_support_offset = 218;   // 1
constexpr std::size_t alias_offset = 219;           // 26
constexpr std::size_t least_record = page_length_offset + 1;

// A NUL-terminated text of at most width bytes, trailing blanks removed.
std::string c_text(std::span<const std::uint8_t> record, std::size_t offset, std::size_t width) {
    std::string text;
    for (std::size_t i = offset; i < offset + width && i < record.size() && record[i] != 0; ++i)
        text += static_cast<char>(record[i]);
    trim_right(text);
    return text;
}

}   // namespace

bool read_users_sys(std::span<const std::uint8_t> bytes, drop_call& call) {
    if (bytes.size() < header_size + least_record) return false;
    // The header says how long the fixed record is; a v14.5 one ends before the alias.
    std::size_t record_size = field_u16(bytes, header_record_size);
    auto record = bytes.subspan(header_size, std::min(record_size, bytes.size() - header_size));
    if (record.size() < least_record) return false;
    std::string name = c_text(record, name_offset, 26);
    if (!name.empty()) call.real_name = name;
    call.city = c_text(record, city_offset, 25);
    call.expert = record[expert_offset] != 0;
    call.security = field_i16(record, security_offset);
    if (record[page_length_offset] != 0) call.page_length = record[page_length_offset];
    if (record.size() >= alias_offset + 26 && record[alias_support_offset] != 0)
        call.alias = c_text(record, alias_offset, 26);
    return true;
}
