#include "tests/support/reset.h"

#include "input/line_input.h"

void reset_input_modules() {
    input_reset();
}
