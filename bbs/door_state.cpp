#include "bbs/door_state.h"

#include "input/key_input.h"

bool notice_hangup() {
    if (door_hangup_signal == 0) return door.call_dropped;
    // The host hung up (SIGHUP, SIGTERM): the line already reads as gone, so
    // the carrier check reports it as any lost carrier is reported.
    if (!door.call_dropped) check_carrier();
    door.call_dropped = true;
    return true;
}
