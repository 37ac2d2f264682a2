// The call: the run-wide flags every level reads (the call has ended, why the
// door leaves, a caller at the console, the serial path), written only
// through the functions below.
#pragma once
#include <csignal>

struct call_state {
    bool dropped = false;           // set, never cleared, when the call must end
    char exit_reason = '-';         // '-', 'N', 'R', 'G' (game logged a loser off), 'K' (local run)
    bool local_connect = true;      // caller at the console: nothing goes to the serial port
    bool bios_serial = true;        // BIOS path; false selects the direct driver
};

inline call_state call;
// Forgets the call, the hang-up signal included.
void call_reset();

// Set from the SIGHUP/SIGTERM handler, which may do nothing else. The key
// input turns it into an ended call at its next wait or output (notice_hangup).
inline volatile std::sig_atomic_t call_hangup_signal = 0;

// The call must end: carrier lost, time used up, an idle caller, the sysop,
// the fatal road. The exit reason stays.
void end_call();
// The same, with the reason the door leaves ('G': the game logged the caller off).
void end_call(char reason);
// The door's mode from the command line ('-', 'N', 'R'), or 'K' for a local run.
void set_exit_reason(char reason);
void set_local_connect(bool local);
void set_bios_serial(bool bios);
