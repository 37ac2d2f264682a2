// SPDX-License-Identifier: MIT
// The values of the macros that come from the call and PCBoard's records
// (@USER@, @TIMELEFT@, @BOARDNAME@, $NODE$ and the rest): display's macro
// value reaction, installed at start-up.
#pragma once
#include <optional>
#include <string>

#include "display/macro_values.h"

// The text `m` stands for now; nullopt when `m` is none of these or its
// source was never stored (PCBOARD.DAT not read).
std::optional<std::string> caller_macro_value(macro m);
