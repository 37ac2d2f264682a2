#include "tests/support/reset.h"

void reset_fileareas_modules() {
}
