#include "tests/support/reset.h"

void reset_dosio_modules() {
}
