// SPDX-License-Identifier: MIT
#include "display/cancelled_output.h"

#include "display/output.h"

// Passes a cancel on to the paging state, then to the type-ahead.
void output_cancelled() {
    paging_ctrl_k();
    forget_type_ahead();
}
