#include "tests/support/reset.h"

#include "bbs/door_state.h"
#include "bbs/pcboard_records.h"

void reset_bbs_modules() {
    door_state_reset();
    pcboard_records_reset();
}
