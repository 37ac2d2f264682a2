// The door's run-wide flags and names: what the command line, PCBOARD.SYS and
// the game set, and what every subsystem reads.
#pragma once
#include <string>

struct door_state {
    std::string config_file_name;   // parameter 1, at most 50 characters
    std::string pcb_dir;            // parameter 2, at most 50 characters
    char exit_reason = '-';         // '-', 'N', 'R', 'G' (game logged a loser off), 'K' (local run)
    bool pause_disabled = false;    // parameter 3 is "?G": no More prompts
    bool local_mode = false;        // last parameter is LOCAL
    bool local_connect = true;      // caller at the console: nothing goes to the serial port
    bool bios_serial = true;        // BIOS path; false selects the direct driver
    bool call_dropped = false;      // set, never cleared, when the call must end
    std::string start_dir;          // current directory at start, at most 50 characters
    std::string door_dir;
    std::string door_name = "Orvane";   // at most 20 characters; the game sets its own
    std::string connect_text;
    std::string user_name;
    std::string first_name;
    std::string comspec;
};

inline door_state door;
inline void door_state_reset() { door = {}; }
