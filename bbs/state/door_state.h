// SPDX-License-Identifier: MIT
// The door's names and settings: what the command line, PCBOARD.SYS and the
// game set. The call's own flags are core/call.h's.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bbs/state/command_line.h"

// How the host handed the caller over: PCBoard's own files (PCBOARD.SYS and
// PCBOARD.DAT in PCBOARD_DIR, the USERS file), or a drop file of another host.
enum class hand_over : std::uint8_t { pcboard, door32_sys, door_sys, pcboard_sys, dorinfo_def, chain_txt };

// The caller's character set as the sysop set it (--charset, CHARSET=):
// automatic asks the caller's terminal at the start of the call.
enum class charset_setting : std::uint8_t { automatic, cp437, utf8 };

struct door_state {
    std::string config_file_name;   // parameter 1, at most 50 characters
    std::string pcb_dir;            // parameter 2, at most 50 characters
    bool pause_disabled = false;    // parameter 3 is "?G": no More prompts
    bool local_mode = false;        // last parameter is LOCAL
    std::string start_dir;          // current directory at start, at most 50 characters
    std::string door_dir;
    std::string door_name = "Orvane";   // at most 20 characters; the game sets its own
    std::string connect_text;           // at most 8: connect speed, trailing blanks removed
    std::string user_name;              // at most 30
    std::string first_name;             // at most 20
    std::string alias;                  // at most 25: a drop file's alias; empty when it gave none
    std::string language_ext;           // at most 4
    std::string comspec;                // at most 50
    std::int16_t security_level = 0;
    std::int16_t current_conference = 0;
    // The page length when the caller's record has none (0) and the
    // caller's window tells none: 0 (no More prompts) as PCBoard has it,
    // or what a drop-file start takes for a file with no such field.
    int page_length_unknown = 0;

    std::vector<std::string> args;   // the command-line words, program name and options not included
    command_line command;            // the whole command line, options included
    std::string program_name;        // as started, without its directory: usage and reports
    std::string config_default;      // the configuration file when a drop-file start names none
    bool config_optional = false;    // config_default may be missing
    hand_over hand_over_kind = hand_over::pcboard;
    // The caller's line when the command line or the drop file names it
    // ("fd:5", "telnet:5", "connect:HOST:PORT", "stdio"); empty: COMDEV.
    std::string line_name;
    std::string line_source;                     // how it was named, for a report: "-H 5", "COMDEV=fd:5"
    std::optional<std::string> charset_option;   // --charset as given (empty: no value)
    charset_setting charset = charset_setting::automatic;

    // PCBoard's files and the door's own, built at start-up.
    std::string kit_version;   // written into every error-file entry
    std::string door_bat_path;
    std::string pcbsys_path;
    std::string scratch_file_name;   // $SCRATCH$
    std::string mail_file_name;      // $MAIL$
    std::string door_res_path;       // $R$
    std::string trace_file_name;     // at most 50
};

inline door_state g_door;
inline void door_state_reset() { g_door = {}; }

// The door's record is written through these; the caller's texts are cut
// to the capacity their fields give above.
inline constexpr std::size_t door_path_capacity = 50;

// The command line, taken apart: the words, the options, the
// configuration file (default_config when a drop-file start names none),
// PCBOARD_DIR and the "?G" of the third word.
void set_door_command(std::string program_name, std::string_view default_config, command_line command);
// The door's version, written into every error-file entry.
void set_kit_version(std::string version);
// The host's files: $DOOR.BAT (empty: nothing of the host's is deleted) and PCBOARD.SYS.
void set_host_files(std::string door_bat_path, std::string pcbsys_path);
void set_comspec(std::string_view comspec);
// $SCRATCH$ and $MAIL$ (one name), $R$, and the trace file.
void set_work_files(std::string scratch_file_name, std::string door_res_path, std::string trace_file_name);
// How the host handed the caller over.
void set_hand_over(hand_over kind);
// The caller's line ("fd:5", "telnet:5", ...) and how it was named, for a report.
void set_caller_line(std::string line_name, std::string line_source);
// The host named the caller's line (the command line or a DOOR32.SYS handle):
// the connection is the host's, never hung up by the door. A serial port or
// COMDEV is the door's to hang up.
inline bool host_owns_line() { return !g_door.line_name.empty(); }
void set_charset(charset_setting charset);
void set_local_mode(bool local);
void set_start_dir(std::string dir);
void set_door_dir(std::string dir);
// The game's own name for the door.
inline constexpr std::size_t door_name_capacity = 20;
void store_door_name(std::string_view name);
// The caller as the hand-over names them; each control code becomes
// control_stand_in (core/text_utils.h).
void set_connect_text(std::string_view text);
void set_user_name(std::string_view name);
void set_first_name(std::string_view name);
void set_caller_alias(std::string_view alias);
void set_config_optional(bool optional);
void set_language_ext(std::string_view ext);
void set_security_level(std::int16_t level);
void set_page_length_unknown(int lines);
void set_current_conference(std::int16_t conference);
