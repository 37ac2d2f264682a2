// SPDX-License-Identifier: MIT
#include "tests/support/reset.h"

#include "core/call.h"
#include "core/file_layer.h"
#include "core/file_lock.h"
#include "core/readbas.h"
#include "core/waits.h"
#include "fatal/fatal_error.h"
#include "fatal/file_reports.h"

void reset_core_modules() {
    call_reset();
    waits_reset();
    wait_services_reset();   // reset_all installs them again
    file_layer_reset();
    file_reports_install();   // as start-up does
    readbas_reset();
    file_lock_reset();
    // The trace file first among the fatal road's state, so a file left open
    // by a test is closed.
    trace_file_reset();
    handlers_reset();
    fatal_reset();
}
