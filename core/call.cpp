// SPDX-License-Identifier: MIT
#include "core/call.h"

void call_reset() {
    call = {};
    call_hangup_signal = 0;
}

void end_call() { call.dropped = true; }

void end_call(char reason) {
    call.exit_reason = reason;
    call.dropped = true;
}

void call_carrier_lost() {
    if (call.carrier != carrier_state::present) return;
    call.carrier = call.dropped ? carrier_state::settled : carrier_state::lost;
    call.dropped = true;
}

void settle_carrier_loss() { call.carrier = carrier_state::settled; }

void set_exit_reason(char reason) { call.exit_reason = reason; }

void set_local_connect(bool local) { call.local_connect = local; }

void set_bios_serial(bool bios) { call.bios_serial = bios; }
