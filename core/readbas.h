// SPDX-License-Identifier: MIT
// The buffered reader for PCBoard's one-value-per-line and comma-separated
// files: one file at a time, read top to bottom through an 8704-byte buffer.
// The end of the file reads as a line holding the single character Ctrl-Z.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/memory.h"
#include "core/text_file.h"

inline constexpr std::uint16_t readbas_buffer_size = 8704;
inline constexpr char end_of_file_char = '\x1a';

struct readbas_state {
    text_file file;
    std::string name;           // at most 50
    dos_block buffer;           // present while a file is open
    bool ok = false;            // the last openfile succeeded
    std::uint16_t line = 0;     // number of the next line
    char comment_char = '#';    // the answer translation sets ';' for the rest of the run
    std::string scratch_line;   // at most 255; skipline leaves the skipped line here
};
inline readbas_state g_readbas;
void readbas_reset();
// The answer tables' comment character (';'), kept for the rest of the run.
inline void set_comment_char(char c) { g_readbas.comment_char = c; }
// The line skipline left behind is gone.
inline void forget_scratch_line() { g_readbas.scratch_line.clear(); }

void openfile(std::string_view name);   // sets g_readbas.ok
void closefile();
bool endfile();
void getline_raw(std::string& destination, std::size_t capacity);
void getline(std::string& destination, std::size_t capacity);   // comment and blanks removed
void strip_comment(std::string& text);
void skipline();
void skiplines(int count);
void getint(std::int16_t& destination);
void getflag(bool& destination);
void getstr_saved(saved_string& destination);
void getfield(std::string& destination, std::size_t maximum);
void getpath(std::string& destination);
void getfield_int(std::int16_t& destination);
