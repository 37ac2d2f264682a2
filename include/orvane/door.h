// SPDX-License-Identifier: MIT
// The Orvane door kit: the calls a door is written against.
//
// A door is one program started by the BBS for one caller. It opens the door
// (the command line, --help and --version), starts the call (the host's
// hand-over read, the caller's line opened), talks to the caller, and goes
// back to the BBS:
//
//     #include <orvane/orvane.h>
//
//     int main(int argc, char** argv) {
//         orvane::open_door(argc, argv, {"Hello", "1.0", "HELLO.CFG"});
//         orvane::start_call();
//         orvane::show_line("@X0EHello, " + orvane::caller_first_name() + "!");
//         orvane::wait_for_enter();
//         orvane::leave_door();
//     }
//
// What every door has without a call of its own: the sysop's console with its
// status line and keys (chat, more time, hang-up), the node's status, the
// caller's time limit and the idle limit, the watch on the caller's carrier,
// the caller's character set (CP437 or UTF-8) and the caller log's lines of
// the call. When the caller hangs up or the time runs out, call_ended() turns
// true, every wait returns at once and output is dropped: a door looks at
// call_ended() in its loops and then calls leave_door().
//
// Text. The door's own texts take @X colour codes ("@X1F" white on blue) and
// the macros (@USER@, @FIRST@, @TIMELEFT@, @CLS@, $YELLOW$ and the rest: see
// docs/door-kit.md). Text that a caller or a host supplied (a name, an
// alias, a line the caller typed, a line read from a shared file) is data:
// it is never given to show_text, show_line, show_file or note_in_caller_log,
// where its '@' and '$' would act. show_plain and show_plain_line send it as
// it stands, with no macro, no colour code and no control character acting
// (each shows as '?'). The caller's name, alias and city are kept that way
// from the start: a control character in them is already a '?', and the
// kit's own macros (@USER@, @FIRST@, @CITY@) put them in as literal text.
//
// Errors. A file that cannot be read or written where the door needs it, and
// a start that cannot go on (a bad command line, a drop file that is not
// one, a line that does not open) end the program with a report to the
// sysop and the caller log and exit code 99: no call here returns an error
// code for them. Every text is CP437.
//
// These calls run on the door's one thread; none may be called from a
// signal handler.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// ---------------------------------------------------------------------------
// The program
// ---------------------------------------------------------------------------

struct door_info {
    std::string_view title;         // --help and --version name the door so
    std::string_view version;       // its version, for --version and reports
    std::string_view config_file;   // the configuration file when the command line names none
    // A door that runs on its defaults: started from a drop file with no
    // configuration file named, it goes on when config_file is not there.
    // Otherwise a missing one ends the start ("Can't open").
    bool config_file_optional = false;
};

// First call of the program. Reads the command line of every hand-over the
// kit takes:
//     door CONFIG_FILE PCBOARD_DIR [MODE] [LOCAL]     PCBoard's classic start
//     door [CONFIG_FILE] -D DROPFILE [-N NODE] [-H FD | --stdio | --connect HOST:PORT] [--telnet]
// with the drop files DOOR32.SYS, DOOR.SYS, PCBOARD.SYS (with USERS.SYS
// beside it), and --charset cp437|utf8. --help and --version are answered
// here (the program exits 0); a mistake is answered with the usage at
// start_call.
void open_door(int argc, char** argv, const door_info& info);
// The host's hand-over read and the caller's line opened: on return the
// caller is known and call_ended() tells whether they are still there.
void start_call();
// Back to the BBS: the caller's record and time handed back as the host
// reads them, exit 0. Called when the call has ended too.
[[noreturn]] void leave_door();
// The name the caller log, the status line and error reports give the door,
// cut to 20 characters ("Orvane" until it is set).
void set_door_name(std::string_view name);
// The door's configuration file as the command line named it, or
// door_info::config_file.
std::string door_config_file();

// ---------------------------------------------------------------------------
// The caller
// ---------------------------------------------------------------------------

enum class charset : std::uint8_t { cp437, utf8 };

// The caller's name as the USERS record holds it: 25 characters, trailing
// blanks kept (a name field of a shared file can be written as it is).
std::string caller_name();
// The name without its trailing blanks, and its first word.
std::string caller_full_name();
std::string caller_first_name();
// The alias the host's drop file gave; the name when it gave none.
std::string caller_alias();
std::string caller_city();
int caller_security();
// The node the caller is on (from the drop file, -N or PCBOARD.DAT); 0 when
// none is known.
int caller_node();
// The caller takes ANSI colour and cursor codes.
bool caller_uses_ansi();
// CP437 bytes go to a UTF-8 caller as their UTF-8 characters: the door
// writes CP437 either way.
charset caller_charset();
// Lines on the caller's screen before a More prompt; 0: the caller never
// wants one.
int caller_page_length();
// Minutes left of the caller's time on the BBS (the door ends the call when
// they run out).
int minutes_left();
// Minutes used (when with_used) and left, in colour, with no line end.
void show_time_left(bool with_used);

// The call must end (carrier lost, time up, idle, the sysop, log_off_caller):
// once true it stays true.
bool call_ended();
// The caller is logged off: the call ends, and the BBS hangs up after
// leave_door.
void log_off_caller();
// Six spaces and the text into the caller log (cut to 128 characters), and
// the text to the caller as well when show. The door's own text: macros act.
void note_in_caller_log(std::string_view text, bool show);

// ---------------------------------------------------------------------------
// Time
// ---------------------------------------------------------------------------

struct day_time {
    std::uint8_t hour = 0;
    std::uint8_t minute = 0;
    std::uint8_t second = 0;
    std::uint8_t hundredths = 0;
};
day_time day_time_now();
std::string date_now_text();   // MM-DD-YY
std::string time_now_text();   // HH:MM, 24-hour clock
// At least milliseconds, the caller's line and the sysop's keys served all
// the while; over at once when the caller has hung up.
void pause_ms(std::uint32_t milliseconds);

// ---------------------------------------------------------------------------
// The caller's screen
// ---------------------------------------------------------------------------

// The door's own text, with macros and @X codes put in. Every line goes to
// the caller and to the sysop's console, counted for the More prompt.
void show_text(std::string_view text);   // no line end
void show_line(std::string_view text);   // show_text, then next_line
void next_line();                        // CR LF, counted for the More prompt
// Caller-supplied text as it stands: no macro and no colour code is put in,
// and each control character (below 32, and 127) shows as '?', so nothing in
// it moves the cursor or talks to the caller's terminal.
void show_plain(std::string_view text);
void show_plain_line(std::string_view text);
// The colour of an @X code's two hex digits (background, foreground:
// 0x1F white on blue, 0x8E blinking yellow on black); nothing for a caller
// without ANSI.
void set_colour(std::uint8_t attribute);
// The cursor to row and column (from 1); nothing for a caller without ANSI.
void move_cursor(int row, int column);
// The rest of the line blanked; nothing for a caller without ANSI.
void clear_to_end_of_line();
void clear_caller_screen();   // the caller's screen and the console's window
void clear_local_screen();    // the console's caller window only
// The caller's variant of a display file by its base name (a DOS path with
// no extension): NAME, with "G" after it for an ANSI caller, the caller's
// language extension and a security level after it where such files are
// there, macros and @X codes put in, a More prompt at each full page.
// Nothing is shown when no variant is there; the result says whether one was.
bool show_file(std::string_view name);
// "Press (Enter) to continue:", then the caller's Enter.
void wait_for_enter();
// Paging: on, a More prompt ("More: (Enter) or (Y)es, (N)o, (NS)non-stop? ")
// each time the caller's page is full; off, none until it is turned on again. Turning it
// on starts a fresh page.
void set_paging(bool on);
// Before each line of a long listing of the door's own: true means stop
// (the caller said N at a More prompt, Ctrl-K, the call ended). Shows the
// prompt when the page is full.
bool more_check();

// ---------------------------------------------------------------------------
// The caller's keys
// ---------------------------------------------------------------------------

// The next key (CP437) from the caller or the sysop's keyboard, within
// timeout_ms; none when no key came, or the call ended. A key is not echoed.
std::optional<char> read_key(std::uint16_t timeout_ms);
// A hot-key choice: waits for one of the keys given (letters in either
// case), echoes it upper-cased with a line end and returns it; 0 when the
// call ended first. Other keys are ignored.
char choose_key(std::string_view keys);
// One line typed by the caller with the line editor (Backspace, Ctrl-X,
// the cursor keys), at most max_length characters (1..255), echoed, case
// kept, with a line end after it. Empty when the call ended.
std::string read_line(int max_length);
// One line from the caller, upper-cased, whose words are taken one by one:
// a command prompt. A trailing " NS" turns paging off for the command.
void read_caller_command();
bool command_line_empty();
// The next word of the line read last; empty when none is left.
std::string take_command_word();

// ---------------------------------------------------------------------------
// Text helpers. Widths count every stored character, colour codes included;
// a result is at most 80 characters.
// ---------------------------------------------------------------------------

std::string number_text(std::int16_t value);
std::string padded_right(std::string_view text, int width);   // cut or padded to exactly width
std::string padded_left(std::string_view text, int width);    // blanks in front while shorter
std::string upper_text(std::string_view text);                // a..z only
// A caller's text (a name read from a shared file) with each control
// character (below 32, and 127) made '?', as the kit keeps the caller's own.
std::string printable_text(std::string_view text);

// ---------------------------------------------------------------------------
// Files shared with the other nodes. A name is a DOS path ("C:\DOORS\X.DAT"
// through DOSDRIVE_C, or a path relative to the door's directory).
// ---------------------------------------------------------------------------

bool file_exists(std::string_view name);
// The lines of a text file up to its end (CR LF or LF, a Ctrl-Z ends it),
// each cut to capacity; at most max_lines of them.
std::vector<std::string> read_text_lines(std::string_view name, std::size_t capacity, std::size_t max_lines);
// Writes the lines (each with CR LF) to a new file that then takes the
// place of name in one rename: another node reads the old file or the new
// one, never half of one, and a full disk leaves the old file as it was.
void replace_text_file(std::string_view name, const std::vector<std::string>& lines);
// A lock shared by every node on a file that is read, changed and written
// back: take it, read, replace whole, let it go. -1 when another node holds
// it past timeout_ms (the caller's line is served while it waits), or when
// it cannot be had at all: the sysop then hears why (standard error,
// "$door.err").
int lock_shared_file(std::string_view name, std::uint32_t timeout_ms);
void unlock_shared_file(int handle);
// A line of a text file that should hold a number and does not: the
// run-time error of a bad number, with "NAME line N" and the place of the
// call, and the program ends (exit 99).
[[noreturn]] void bad_number_in_file(std::string_view name, int line_number);

}   // namespace orvane
