// SPDX-License-Identifier: MIT
#include "tests/support/reset.h"

#include "display/colour_codes.h"
#include "display/display_settings.h"
#include "display/message_params.h"
#include "display/output.h"

// Resets output, colours, message parameters and settings; the DISP hook is cleared separately, in
// reset_display_files_modules.
void reset_display_modules() {
    output_reset();
    colour_reset();
    message_params_reset();
    display_settings_reset();
}
