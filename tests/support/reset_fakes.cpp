#include "tests/support/reset.h"

void reset_fakes() {
}
