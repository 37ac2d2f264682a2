// SPDX-License-Identifier: MIT
#include "tests/support/reset.h"

#include "bbs/door_settings.h"
#include "bbs/door_state.h"
#include "bbs/pcboard_dat.h"
#include "bbs/pcboard_records.h"
#include "bbs/shutdown.h"
#include "bbs/time_limits.h"

void reset_bbs_modules() {
    door_state_reset();
    pcboard_records_reset();
    pcbdat_reset();
    time_limits_reset();
    shutdown_reset();
    door_settings_reset();
}
