// SPDX-License-Identifier: MIT
// The call: the run-wide flags every level reads (the call has ended, why the
// door leaves, a caller at the console, the serial path), written only
// through the functions below.
#pragma once
#include <csignal>
#include <cstdint>

// The caller's carrier as the call record keeps it. The serial level records
// a loss when it sees the line gone (call_carrier_lost); the key input reports
// it once ("Carrier Lost ...") at its next wait and settles it.
enum class carrier_state : std::uint8_t {
    present,   // the caller is there (or there is no line to lose)
    lost,      // the line is gone and the call has ended: the loss is still to be reported
    settled,   // reported, or lost after the call had ended: nothing more to say
};

struct call_state {
    bool dropped = false;        // set, never cleared, when the call must end
    char exit_reason = '-';      // '-', 'N', 'R', 'G' (game logged a loser off), 'K' (local run)
    bool local_connect = true;   // caller at the console: nothing goes to the serial port
    bool bios_serial = true;     // BIOS path; false selects the direct driver
    carrier_state carrier = carrier_state::present;
};

inline call_state g_call;
// Forgets the call, the hang-up signal included.
void call_reset();

// Set from the SIGHUP/SIGTERM handler, which may do nothing else. The key
// input turns it into an ended call at its next wait or output (notice_hangup).
inline volatile std::sig_atomic_t g_call_hangup_signal = 0;

// The call must end: carrier lost, time used up, an idle caller, the sysop,
// the fatal road. The exit reason stays.
void end_call();
// The same, with the reason the door leaves ('G': the game logged the caller off).
void end_call(char reason);
// The line is gone (hang-up, EOF, a reset, DCD low): the call ends at once,
// even if a modem's carrier comes back. The loss is left to be reported
// unless the call had already ended. Later calls do nothing.
void call_carrier_lost();
// The loss has been dealt with (reported, or found not worth a report).
void settle_carrier_loss();
// The door's mode from the command line ('-', 'N', 'R'), or 'K' for a local run.
void set_exit_reason(char reason);
void set_local_connect(bool local);
void set_bios_serial(bool bios);
