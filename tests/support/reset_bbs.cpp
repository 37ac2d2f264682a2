// SPDX-License-Identifier: MIT
#include "tests/support/reset.h"

#include "bbs/records/door_settings.h"
#include "bbs/records/pcboard_dat.h"
#include "bbs/records/pcboard_records.h"
#include "bbs/services/log_off.h"
#include "bbs/services/time_limits.h"
#include "bbs/state/door_state.h"

// Puts the door's state, the PCBoard records, the time limits, log-off and the door settings back
// through each module's own reset.
void reset_bbs_modules() {
    door_state_reset();
    pcboard_records_reset();
    pcbdat_reset();
    time_limits_reset();
    log_off_reset();
    door_settings_reset();
}
