#include "tests/support/reset.h"

void reset_comm_modules() {
}
