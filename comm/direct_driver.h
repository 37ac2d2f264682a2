// SPDX-License-Identifier: MIT
// The direct path's handling of the line: every received byte judged as it
// arrives (XOFF hold, Ctrl-K, the 227 rule), output only when the caller
// has not held it and CTS allows.
#pragma once
#include <cstdint>

void direct_receive_byte(std::uint8_t byte);
bool direct_may_send();   // not held by XOFF; CTS up or ignored
