// SPDX-License-Identifier: MIT
// DOOR32.SYS: eleven lines, written by Synchronet, Mystic, ENiGMA and others.
#pragma once
#include <string_view>

#include "bbs/dropfiles/drop_call.h"

drop_read read_door32_sys(std::string_view text);
