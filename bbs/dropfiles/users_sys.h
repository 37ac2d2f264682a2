// SPDX-License-Identifier: MIT
// USERS.SYS (USER.SYS on some hosts): the caller's PCBoard 15 record that a
// host writes beside PCBOARD.SYS. A 40-byte header, then the fixed user
// record with NUL-terminated texts and little-endian numbers.
#pragma once
#include <cstdint>
#include <span>

#include "bbs/dropfiles/drop_call.h"

// Takes the name, city, alias, security, page length and expert mode into
// `call`; false when the bytes are too short to be a USERS.SYS.
bool read_users_sys(std::span<const std::uint8_t> bytes, drop_call& call);
