// SPDX-License-Identifier: MIT
#include "tests/support/reset.h"

// The file-area checks keep no state between calls; the DISP hook they set
// is the display files' own and is cleared with them.
void reset_fileareas_modules() {}
