// SPDX-License-Identifier: MIT
// The caller's 400-byte record in PCBoard's USERS file, read and written
// whole; its fields are in bbs/records/user_record_fields.h. Text fields blank
// padded, numbers little-endian, byte counts 8-byte BASIC doubles.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "bbs/records/pcboard_records.h"
#include "bbs/records/user_record_fields.h"
#include "display/more_prompt.h"

using user_record_bytes = std::array<std::uint8_t, user_record_size>;

// Record n, counted from 1, at byte (n - 1) * 400 of g_pcbdat.users_path, under
// a byte-range lock on its 400 bytes. A missing file or a record past the end
// ends the program (codes 9999 reading, 9998 writing).
void read_user(user_record_bytes& buffer, std::uint16_t n);
void write_user(const user_record_bytes& buffer, std::uint16_t n);
// After PCBOARD.DAT: the caller's record, g_door.security_level (subscription
// expiry), g_door.current_conference, g_door.user_name.
void load_user();
void save_user();
// How the caller wants output paged: the record's page length and expert
// flag, and whether the door's pauses are off (the More prompt's reaction).
prompt_caller caller_paging();
