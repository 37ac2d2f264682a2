// SPDX-License-Identifier: MIT
#include "tests/support/reset.h"

#include "comm/serial_port.h"

// Hands the whole subsystem's reset to the serial port's comm_reset.
void reset_comm_modules() { comm_reset(); }
