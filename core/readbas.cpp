// SPDX-License-Identifier: MIT
#include "core/readbas.h"

#include "core/file_layer.h"
#include "core/text_utils.h"
#include "platform/files.h"

namespace {

// Reads values from one text file at a time, with all state in g_readbas. openfile must succeed
// before the readers return data, and a present buffer is what marks the file as open. The line
// readers build on getline_raw, which also counts lines; the field readers take single characters
// through next_char and leave the line count alone.
constexpr std::size_t name_capacity = 50;
constexpr std::size_t line_capacity = 255;
constexpr std::uint8_t ctrl_z = 0x1A;

// The next character of the file, Ctrl-Z at its end.
std::uint8_t next_char() {
    std::uint8_t c = ctrl_z;
    if (!g_readbas.buffer.data || !text_next_char(g_readbas.file, c)) return ctrl_z;
    return c;
}

void skip_rest_of_line() {
    for (;;) {
        std::uint8_t c = next_char();
        if (c == '\n' || c == ctrl_z) return;
    }
}

}   // namespace

void readbas_reset() {
    // A test may end with a file still open: give its descriptor back.
    if (g_readbas.file.mode != text_mode::closed && g_readbas.file.handle >= 0) {
        files_close(g_readbas.file.handle);
    }
    // This also frees the buffer and puts the comment character back to '#'.
    g_readbas = {};
}

void openfile(std::string_view name) {
    if (name.empty()) {
        g_readbas.ok = false;
        return;
    }
    if (g_readbas.buffer.data) {
        file_report_line("?READBAS: openfile " + std::string(name) + " during " + g_readbas.name + "!");
        // The earlier file is closed rather than left open with its buffer.
        closefile();
    }
    g_readbas.name = cut_text(name, name_capacity);
    assign_file(g_readbas.file, name);
    // The buffer is taken only after a successful open, so after a failure endfile is true and the
    // readers give the end mark instead of stale data.
    g_readbas.ok = text_try_reset(g_readbas.file) == 0;
    if (!g_readbas.ok) return;
    dos_getmem(g_readbas.buffer, readbas_buffer_size);
    g_readbas.file.lent_buffer = g_readbas.buffer.data.get();
    g_readbas.file.buffer_size = readbas_buffer_size;
    g_readbas.line = 1;
}

void closefile() {
    text_close(g_readbas.file);
    // The file only borrows this pointer, so it is cleared before dos_freemem releases the memory,
    // and after text_close has finished with it.
    g_readbas.file.lent_buffer = nullptr;
    g_readbas.file.buffer_size = text_buffer_size;
    dos_freemem(g_readbas.buffer);
}

bool endfile() {
    if (!g_readbas.buffer.data || g_readbas.file.mode != text_mode::input) return true;
    return text_eof(g_readbas.file);
}

void getline_raw(std::string& destination, std::size_t capacity) {
    if (endfile()) {
        destination.assign(1, static_cast<char>(ctrl_z));
        return;
    }
    std::string line;
    // Read with room for 255 and cut afterwards, so that a small capacity, such as the 9 of
    // getint, does not leave the tail to be read as the next line.
    text_read_line(g_readbas.file, line, line_capacity);
    ++g_readbas.line;
    destination = cut_text(line, capacity);
}

void getline(std::string& destination, std::size_t capacity) {
    getline_raw(destination, capacity);
    if (destination.size() == 1 && destination[0] == static_cast<char>(ctrl_z)) return;
    strip_comment(destination);
}

void strip_comment(std::string& text) {
    trim_left(text);
    auto at = text.find(g_readbas.comment_char);
    // Without a comment the trailing blanks stay; they are trimmed only when a comment was cut off
    // behind them.
    if (at == std::string::npos) return;
    text.resize(at);
    trim_right(text);
}

void skipline() { getline(g_readbas.scratch_line, 254); }

void skiplines(int count) {
    for (int i = 0; i < count; ++i) skipline();
}

void getint(std::int16_t& destination) {
    std::string line;
    getline_raw(line, 9);
    // Leading blanks, an optional sign, digits and nothing else.
    std::size_t at = 0;
    while (at < line.size() && line[at] == ' ') ++at;
    bool negative = false;
    if (at < line.size() && (line[at] == '+' || line[at] == '-')) negative = line[at++] == '-';
    std::int32_t value = 0;
    if (at >= line.size()) {
        destination = 0;
        return;
    }
    for (; at < line.size(); ++at) {
        if (line[at] < '0' || line[at] > '9') {
            destination = 0;
            return;
        }
        value = value * 10 + (line[at] - '0');
        // Checked at each digit, so value cannot overflow. 32768 itself must pass here because
        // -32768 is valid; without the minus sign the last line turns it into 0.
        if (value > 32768) {
            destination = 0;
            return;
        }
    }
    if (negative) value = -value;
    destination = value > 32767 ? std::int16_t{0} : static_cast<std::int16_t>(value);
}

void getflag(bool& destination) {
    std::string line;
    getline_raw(line, line_capacity);
    // Only the first character counts, and a lower-case y is false. At the end of the file the
    // line is Ctrl-Z, which gives false too.
    destination = !line.empty() && (line[0] == '-' || line[0] == 'Y');
}

void getstr_saved(saved_string& destination) {
    std::string line;
    getline_raw(line, 254);
    savestr(destination, line);
}

void getfield(std::string& destination, std::size_t maximum) {
    // The end of the file gives Ctrl-Z, which lets a caller tell it from an empty field.
    if (endfile()) {
        destination.assign(1, static_cast<char>(ctrl_z));
        return;
    }
    std::uint8_t c;
    for (;;) {
        destination.clear();
        c = next_char();
        while (c == ' ') c = next_char();
        // The comment character counts only at the start of a field; later in the field it is
        // ordinary text. After a comment line the search for a field starts again.
        if (c != static_cast<std::uint8_t>(g_readbas.comment_char)) break;
        skip_rest_of_line();
    }
    // A bare LF ends a field too, for files saved with Linux line ends.
    while (c != ',' && c != '\r' && c != '\n' && c != ctrl_z) {
        if (maximum > 0) {
            // Once the field is full, each further character replaces the last one: ABCDE with a
            // maximum of 3 gives ABE. The rest of the field is consumed either way, so the next
            // call starts at the next field.
            if (destination.size() < maximum) destination.push_back(' ');
            destination.back() = static_cast<char>(c);
        }
        c = next_char();
    }
    if (c == '\r') next_char();   // its LF
}

void getpath(std::string& destination) {
    getfield(destination, 65);
    upper_in_place(destination);
    if (!destination.empty() && destination.back() == '\\') destination.pop_back();
}

void getfield_int(std::int16_t& destination) {
    std::string field;
    getfield(field, 10);
    destination = digits_int(field);
}
