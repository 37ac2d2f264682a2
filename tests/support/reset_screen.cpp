// SPDX-License-Identifier: MIT
#include "tests/support/reset.h"

#include "screen/local_screen.h"

// Restores this subsystem through the local console's reset alone.
void reset_screen_modules() { console_reset(); }
