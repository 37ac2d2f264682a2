// SPDX-License-Identifier: MIT
#include "core/call.h"

// Keeps the shared record g_call: either end_call or a lost carrier sets dropped, and only
// call_reset clears it.
void call_reset() {
    g_call = {};
    g_call_hangup_signal = 0;
}

void end_call() { g_call.dropped = true; }

void end_call(char reason) {
    g_call.exit_reason = reason;
    g_call.dropped = true;
}

void call_carrier_lost() {
    if (g_call.carrier != carrier_state::present) return;
    // Reads dropped before the next line sets it, so a loss after end_call goes straight to
    // settled.
    g_call.carrier = g_call.dropped ? carrier_state::settled : carrier_state::lost;
    g_call.dropped = true;
}

void settle_carrier_loss() { g_call.carrier = carrier_state::settled; }

void set_exit_reason(char reason) { g_call.exit_reason = reason; }

void set_local_connect(bool local) { g_call.local_connect = local; }

void set_bios_serial(bool bios) { g_call.bios_serial = bios; }
