#include "tests/support/reset.h"

void reset_display_files_modules() {
}
