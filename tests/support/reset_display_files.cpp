#include "tests/support/reset.h"

// The More prompt and the display files keep no state between calls.
void reset_display_files_modules() {
}
