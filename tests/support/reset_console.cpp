/*
 * Resets in one call what reset_screen_modules and reset_sysop_modules reset between them.
 */
#include "tests/support/reset.h"

#include "screen/local_screen.h"
#include "sysop/block_reader.h"
#include "sysop/node_status.h"
#include "sysop/status_line.h"

void reset_console_modules() {
    console_reset();
    status_reset();
    node_status_reset();
    block_reader_reset();
}
