#include "tests/support/reset.h"

void reset_console_modules() {
}
