// SPDX-License-Identifier: MIT
// The call as a BBS host's drop file describes it, before it is put into the
// door's records: who, from where, with how much time, on which line.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bbs/state/door_state.h"

struct drop_call {
    hand_over kind = hand_over::pcboard;
    bool local = false;   // the caller is at the host's console
    int comm_type = -1;   // DOOR32.SYS: 0 local, 1 serial, 2 socket
    int handle = -1;      // DOOR32.SYS: the descriptor of the caller's line
    int com_port = 0;     // DOOR.SYS: COMn
    std::string baud;
    std::string real_name;
    std::string alias;
    std::string city;
    int security = 10;
    int minutes_left = 0;
    char graphics = 'N';   // 'Y' ANSI, 'N' plain, '7' seven-bit plain
    int node = 0;
    int page_length = 0;            // 0: none given; the caller's window rows give it
    int page_length_unknown = 23;   // with neither the file nor the window giving one
    bool expert = false;
    int user_number = 1;   // the host's record number, from 1
};

// A reader's answer: the call, or what is wrong with the file.
struct drop_read {
    drop_call call;
    std::string mistake;
};

// The lines of a text drop file: a UTF-8 byte-order mark before the first
// skipped, LF or CR LF ends, a trailing Ctrl-Z and
// anything after it dropped, each line cut at 255 characters and its
// blanks at both ends taken off, and every control code left inside
// made control_stand_in (core/text_utils.h).
std::vector<std::string> drop_file_lines(std::string_view text);
// Line n (from 1); empty past the end.
std::string drop_line(const std::vector<std::string>& lines, std::size_t n);
// Line n as a whole number. When it is not one, and no mistake is kept yet,
// the mistake names the file, the line and what it holds.
std::optional<std::int32_t> drop_number(const std::vector<std::string>& lines, std::size_t n, std::string_view file,
                                        std::string_view what, std::string& mistake);

// A text drop file on its way to a reader's answer: its lines, the answer
// with its call and the first mistake found.
struct drop_text {
    drop_read result;
    std::vector<std::string> lines;
    std::string_view file;   // its name in a mistake
    // Line n (from 1); empty past the end.
    std::string line(std::size_t n) const { return drop_line(lines, n); }
    // Line n as a whole number (drop_number), the mistake kept in the answer.
    std::optional<std::int32_t> number(std::size_t n, std::string_view what) {
        return drop_number(lines, n, file, what, result.mistake);
    }
};
// The lines of `text` for a reader of `kind`; with fewer than `needed` the
// answer's mistake says how many it has and what was wanted ("DOOR32.SYS
// has 3 lines, not 11").
drop_text open_drop_text(hand_over kind, std::string_view text, std::string_view file, std::size_t needed,
                         std::string_view wanted);

// "COM1:" (or "COM1") gives 1, "COM0:" 0; anything else nullopt.
std::optional<int> drop_com_port(std::string text);

// The name used for the caller: the real name, or the alias when the host
// gives one and no real name. The caller log and the sysop's screens show it.
std::string drop_call_name(const drop_call& call);

// The call's texts as a caller's text only: whichever reader filled them
// (a text line, a USERS.SYS record), no control code is left in them.
void make_caller_texts(drop_call& call);
