// SPDX-License-Identifier: MIT
// A caller handed over in a drop file (-D): DOOR32.SYS, DOOR.SYS, or
// PCBOARD.SYS as a host other than PCBoard writes it, with USERS.SYS or
// USER.SYS beside it when there is one.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "bbs/state/door_state.h"

// Which drop file this is: by its name, else by its content.
std::optional<hand_over> drop_file_kind(std::string_view name, std::span<const std::uint8_t> bytes);

// Reads g_door.command.drop_file into the door's records: PCBOARD.SYS's image
// (the file itself when it is the hand-over), a USERS image that is never
// written, the names, the time the host gave, the node and the line. A
// drop file that cannot be read or makes no sense ends the start (code 99)
// with nothing written.
void load_drop_file();
