#include "tests/support/reset.h"

#include "display/output.h"

void reset_display_modules() {
    output_reset();
}
