// SPDX-License-Identifier: MIT
// The daily event and the sysop's request that PCBoard end.
#pragma once

// EVENT.SYS in PCBoard's directory becomes EVENT.BAT; a missing EVENT.SYS
// does nothing.
void start_event();
// The empty file ENDPCB in PCBoard's directory.
void request_pcboard_end();
