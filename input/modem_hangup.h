// SPDX-License-Identifier: MIT
// The end of a call on the modem: hanging up and taking the modem off-hook.
#pragma once
#include <string_view>

// Hangs up: output drained, a pause (longer when the modem runs the line at
// another speed than the connection), DTR lowered (and left low).
void drop_line(bool line_speed_differs);
// Takes the modem off-hook with `off_hook_command`, at most six tries.
void modem_off_hook(std::string_view off_hook_command);
// One reply line from the modem into g_input.command_buffer ("?" after 5 s).
void read_modem_reply();
