#include "tests/support/reset.h"

#include "dosio/fatal_error.h"

// The fatal road's dosio state lives here until reset_dosio.cpp takes it:
// the trace file first, so a file left open by a test is closed.
void reset_fileareas_modules() {
    trace_file_reset();
    handlers_reset();
    error_reports_reset();
    fatal_reset();
}
