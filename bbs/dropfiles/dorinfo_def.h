// SPDX-License-Identifier: MIT
// DORINFO1.DEF (DORINFOn.DEF for node n): thirteen lines from RBBS-PC,
// written by Mystic, ENiGMA, Synchronet and many others.
#pragma once
#include <string_view>

#include "bbs/dropfiles/drop_call.h"

// The node a DORINFOn.DEF's name gives: 1 to 9, 0 for 10, A to Z for 11 to
// 36; 0 for a name that is not one.
int dorinfo_node(std::string_view base_name);
drop_read read_dorinfo_def(std::string_view text);
