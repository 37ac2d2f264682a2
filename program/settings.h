// SPDX-License-Identifier: MIT
// PCBoard's settings the levels below read, handed down by the assembly.
#pragma once

// Once PCBOARD.DAT (or the board's settings of a drop-file start) and the
// caller's record are read: the idle limit, the input filter, Esc in a
// field; the caller's security level and language for the display files,
// the conference count for $IFMEMBER-. PCBOARD.SYS's flags and the trace go
// down as they change, by their owners.
void hand_down_settings();
