// SPDX-License-Identifier: MIT
// The sysop's line: beside a report in the door's fixed words (on the
// console, in the caller log and in "$door.err"), one plain line in the
// system's words: which file, by its Linux path, why, and what to do.
//   halvoric: cannot open HALVORIC.CNF in /srv/halvoric: No such file or
//   directory (is the door's directory the current directory?)
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// action + " " + base name + " in " + directory + ": " + the system's text
// for errno_value, then " (" + hint + ")" when a hint is given; with no
// errno_value (0) the hint is the reason. name is the file as the door
// named it (a DOS name or a Linux path).
std::string sysop_file_text(std::string_view action, std::string_view name, int errno_value, std::string_view hint);
// The Linux path the door used for a name, from the root: found without
// regard to case, PCBoard's directory as the command line spelled it.
std::string sysop_path(std::string_view name);
// What to do about a file that could not be opened or made, by the system's
// reason and, for a missing file, by what it is (its open_failed code, 0
// when it has none).
std::string file_hint(std::string_view action, std::string_view name, int errno_value, std::uint16_t code = 0);

// The line the fatal road writes after its report (a later one replaces it).
void set_sysop_line(std::string_view text);
// program + ": " + text, now: on the console when one is drawn (and again
// on the plain terminal once the screen is given back), else on standard
// error for the host's log; beside a console also on a standard error that
// is no terminal (kept in a file).
void sysop_line(std::string_view text);
// The same, and an entry in "$door.err": for a failure the call carries on
// after, which the sysop would otherwise never hear of.
void sysop_note(std::string_view text);
