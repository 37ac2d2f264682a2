// SPDX-License-Identifier: MIT
#pragma once
// F10: the sysop and the caller type to each other until the sysop's ESC.
void sysop_chat();
