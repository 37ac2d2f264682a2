#include "bbs/door_state.h"

bool notice_hangup() {
    if (door_hangup_signal != 0) door.call_dropped = true;
    return door.call_dropped;
}
