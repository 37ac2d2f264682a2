// SPDX-License-Identifier: MIT
#pragma once
// F5: the command interpreter on the sysop's terminal; the call waits.
void sysop_shell();
