// SPDX-License-Identifier: MIT
// The BIOS path: bytes are queued as they come, with none of the direct
// path's handling; output is not held by XOFF.
#pragma once
#include <cstdint>

void bios_receive_byte(std::uint8_t byte);
bool bios_may_send();   // CTS up or ignored
