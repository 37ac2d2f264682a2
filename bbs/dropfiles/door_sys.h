// SPDX-License-Identifier: MIT
// DOOR.SYS in the GAP layout: 52 lines (older writers stop after 31; lines
// past 52 are allowed).
#pragma once
#include <string_view>

#include "bbs/dropfiles/drop_call.h"

drop_read read_door_sys(std::string_view text);
