// SPDX-License-Identifier: MIT
#include "tests/support/reset.h"

#include "sysop/block_reader.h"
#include "sysop/node_status.h"
#include "sysop/status_line.h"

// Resets the status line, the node status and the block reader in turn.
void reset_sysop_modules() {
    status_reset();
    node_status_reset();
    block_reader_reset();
}
