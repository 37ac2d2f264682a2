#include "tests/support/reset.h"

#include "console/block_reader.h"
#include "console/local_screen.h"
#include "console/node_status.h"
#include "console/status_line.h"

void reset_console_modules() {
    console_reset();
    status_reset();
    node_status_reset();
    block_reader_reset();
}
