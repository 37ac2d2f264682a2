// The game's one door into the toolkit: everything a game uses of the call,
// the caller's screen and keys, and the files it shares with other nodes. It
// hands out text, numbers and flags only, never a record of the toolkit, so
// the toolkit can change beneath it without the game knowing.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The program.
// The toolkit's units started in their fixed order; --help and --version are
// answered here (title and version name the program, config_file is the
// configuration file of a host that names none).
void open_door(int argc, char** argv, std::string_view title, std::string_view version,
               std::string_view config_file);
// The host's hand-over read and the caller's line opened: on return the
// caller is known and call_ended() tells whether they are still there.
void start_call();
// Back to the BBS: the caller's record and time written back, exit 0.
[[noreturn]] void leave_door();
// The name the caller log, the status line and the error reports give the
// door, cut to 20 characters; a crash report from here on names it too.
void set_door_name(std::string_view name);
// The game's configuration file as the command line named it.
std::string game_config_file();

// The call.
// The caller's name as the USERS record holds it: 25 characters, blanks kept.
std::string caller_name();
// The caller takes ANSI colour and cursor codes.
bool caller_uses_ansi();
// The call must end (carrier lost, time up, idle, the sysop, log_off_caller):
// once set it stays set.
bool call_ended();
// The game logs the caller off: the call ends, and the BBS hangs up.
void log_off_caller();
// Minutes used (when with_used) and left, in colour, with no line end.
void show_time_left(bool with_used);
// Six spaces and the text into the caller log (cut to 128 characters), and
// the text to the caller when show.
void note_in_caller_log(std::string_view text, bool show);

// Time.
struct day_time {
    std::uint8_t hour = 0;
    std::uint8_t minute = 0;
    std::uint8_t second = 0;
    std::uint8_t hundredths = 0;
};
day_time day_time_now();
std::string date_now_text();   // MM-DD-YY
std::string time_now_text();   // HH:MM, 24-hour clock
// At least milliseconds, the caller's line served all the while; over at once
// when the caller has hung up (nobody is left to read the screen).
void pause_ms(std::uint32_t milliseconds);

// The caller's screen. Texts take macros (@CLS@ and the like) and @X colour
// codes.
void show_text(std::string_view text);   // no line end
void show_line(std::string_view text);   // show_text, then next_line
// A caller's text (a name from the top scores) shown as it stands: no macro
// or @X code in it acts, and a control code shows as '?'.
void show_caller_text(std::string_view text);
void next_line();                        // CR LF, counted for the More prompt
void wait_for_enter();
// The caller's variant of a display file (ANSI, language, security) by its
// base name; nothing for a file with no variant.
void show_file(std::string_view name);
void clear_caller_screen();              // ESC[2J to caller and console (ESC[H too for ANSI)
void clear_local_screen();               // the console's caller window only

// The caller's keys.
// One line from the caller, upper-cased; its words are taken one by one.
void read_caller_command();
bool command_line_empty();
// The next word of the line read last; empty when none is left.
std::string take_command_word();

// Text. Widths count every stored character, colour codes included; a result
// is at most 80 characters.
std::string number_text(std::int16_t value);
std::string padded_right(std::string_view text, int width);   // cut or padded to exactly width
std::string padded_left(std::string_view text, int width);    // blanks in front while shorter
std::string upper_text(std::string_view text);                // a..z only
// A caller's text (a name) as text only: each control code (0-31, 127) becomes '?'.
std::string caller_text_only(std::string_view text);

// Files. A name is a DOS path; what cannot be read or written is a run-time
// error that ends the program through the fatal road.
bool file_exists(std::string_view name);
// The lines of a text file up to its end (CR LF or LF, a Ctrl-Z ends it),
// each cut to capacity; at most max_lines of them.
std::vector<std::string> read_text_lines(std::string_view name, std::size_t capacity, std::size_t max_lines);
// Writes the lines (each with CR LF) to a new file that then takes the
// place of name in one rename: another node reads the old file or the new
// one, never half of one, and a full disk leaves the old file as it was.
void replace_text_file(std::string_view name, std::span<const std::string> lines);
// A lock shared by every node on a file that is read, changed and written
// back. -1 when another node holds it past timeout_ms.
int lock_shared_file(std::string_view name, std::uint32_t timeout_ms);
void unlock_shared_file(int handle);
// A line of a text file that should hold a number and does not: the
// run-time error of a bad number, with "NAME line N" and the place of the
// call, through the fatal road.
[[noreturn]] void bad_number_in_file(std::string_view name, int line_number);
