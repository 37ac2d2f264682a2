// SPDX-License-Identifier: MIT
// Line-oriented files through the door's own text driver (CR LF lines, a
// 128-byte buffer, appending over a trailing Ctrl-Z).
//
// An operation that fails is a run-time I/O error: it ends the program
// through the fatal road with "Runtime error: " and the I/O result code. The
// text_try_ forms return that code instead (0 is success).
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

enum class text_mode : std::uint8_t { closed, input, output };

inline constexpr std::size_t text_buffer_size = 128;

struct text_file {
    int handle = -1;   // DOS handle, -1 while closed
    text_mode mode = text_mode::closed;
    std::array<std::uint8_t, text_buffer_size> buffer{};
    std::uint16_t position = 0;   // next character in buffer
    std::uint16_t end = 0;        // end of valid data in buffer
    std::string name;             // at most 80 characters
    // A larger buffer lent by the caller (the buffered reader's 8704 bytes);
    // nullptr: the record's own 128 bytes.
    std::uint8_t* lent_buffer = nullptr;
    std::uint16_t buffer_size = text_buffer_size;
    // Opened by text_rewrite_replacing: the file text_close_replacing renames
    // this one over.
    std::string replace_target;
};

void assign_file(text_file& file, std::string_view name);
void text_reset(text_file& file);     // open for reading
void text_rewrite(text_file& file);   // create or truncate, open for writing
void text_append(text_file& file);    // open for writing at the end
int text_try_reset(text_file& file);
int text_try_rewrite(text_file& file);
int text_try_append(text_file& file);
bool text_eof(text_file& file);
void text_read_line(text_file& file, std::string& destination, std::size_t capacity);
// One whole line: a line longer than capacity is cut there and the rest of
// it dropped, so the next read starts on the next line.
void text_read_line_cut(text_file& file, std::string& destination, std::size_t capacity);
// The next byte of a file open for input; false at its end.
bool text_next_char(text_file& file, std::uint8_t& c);
void text_write(text_file& file, std::string_view text);
void text_write_line(text_file& file, std::string_view text);   // text + CR LF
void text_close(text_file& file);
// The operations' I/O result codes when they end the program.
inline constexpr int io_disk_write_error = 101;
inline constexpr int io_file_not_open = 103;
inline constexpr int io_not_open_for_input = 104;
inline constexpr int io_not_open_for_output = 105;
inline constexpr int io_reported_failure = 65535;
// Opens a new file for writing that will take the place of final_name: made
// beside the file it replaces (where a symlink by that name leads) under a
// unique name, never through a link planted there, with the old file's
// permissions. A file that cannot be made is a run-time I/O error.
void text_rewrite_replacing(text_file& file, std::string_view final_name);
// Flushes, syncs to disk and closes a file opened by text_rewrite_replacing,
// then puts it in place of final_name in one rename: readers see the old file
// or the new one, never half of one.
void text_close_replacing(text_file& file, std::string_view final_name);
