#include "tests/support/reset.h"

#include "display/display_files.h"

// The display files keep nothing between calls but the DISP check hook,
// which the file-area checks set at start-up.
void reset_display_files_modules() {
    disp_request_check = nullptr;
}
