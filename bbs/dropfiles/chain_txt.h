// SPDX-License-Identifier: MIT
// CHAIN.TXT: WWIV's drop file, 31 lines, also written by Mystic and
// Synchronet.
#pragma once
#include <string_view>

#include "bbs/dropfiles/drop_call.h"

drop_read read_chain_txt(std::string_view text);
