// SPDX-License-Identifier: MIT
// A display file is read in 4096-byte blocks and scanned for the bytes that
// need a look (line ends, Ctrl-Z, the '@' of a colour code; the scan stops at
// every byte below ESC and at '@', two tests a word, and a run simply ends at
// a control byte that needs none). The plain text between goes onto the line
// in one piece, a whole @X code goes on as its sequence from the table made
// at build time (atx_ordinary, its 16-byte entry copied whole; @X00, @XFF, an
// invalid code and colour off take atx_lookup_any), both in one loop with the
// reading position and the line's size in locals. The line is held in a fixed
// buffer of the reader's own (at most 214 bytes: the pieces and the longest
// sequence bound it), which knows whether a code is still open at its end
// and whether it took an '@'; a line with neither an '@' nor a '$' goes out
// from that buffer, any other through the macro text. Each line goes out in
// one emit_text, as a byte-at-a-time reader would send it
// (tests/display/display_sameness_test.cpp keeps the fingerprints). The
// colour of a line's last code becomes current_colour only when the line
// goes out without a More check before it.
#include "display/display_files.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/byte_scan.h"
#include "core/call.h"
#include "core/file_layer.h"
#include "core/memory.h"
#include "display/colour_codes.h"
#include "display/display_reactions.h"
#include "display/display_settings.h"
#include "display/macros.h"
#include "display/more_prompt.h"
#include "display/output.h"

namespace {

constexpr std::size_t name_capacity = 50;
constexpr std::size_t read_block_size = 4096;
constexpr std::size_t piece_limit = 200;   // a longer line goes out in pieces of 201
constexpr std::size_t help_topic_capacity = 40;
constexpr char ctrl_z = 26;

// The line being read, before it goes out. It never holds more than 214
// bytes: a piece goes out as soon as the line is past 200 with no code
// left open at its end, and the longest colour sequence is 14 bytes, put in
// where a code of four stood (at most 203 bytes before it) or onto a line
// of at most 197. The buffer leaves room for sixteen bytes (a whole table
// entry, a short run) to be copied at once past any such line.
struct held_line {
    std::array<char, 256> bytes;
    std::size_t size = 0;
    // The line ends in "@", "@X" or "@X" and a byte: a colour code may
    // still complete there. Only a byte taken on its own can leave one open;
    // text and sequences go on only where none is.
    bool code_open = false;
    bool had_at = false;   // an '@' was taken on its own since the line began (runs hold none)
    std::string_view view() const { return {bytes.data(), size}; }
    char back(std::size_t from_end) const { return bytes[size - from_end]; }   // 1: the last
    void append(const char* from, std::size_t count) {
        count = std::min(count, bytes.size() - size);   // never cut: see above
        if (count == 0) return;                         // an empty sequence (colour off) may point nowhere
        std::memcpy(bytes.data() + size, from, count);
        size += count;
    }
    void clear() {
        size = 0;
        code_open = false;
        had_at = false;
    }
    // After a byte of its own: whether a code is open at the end.
    void look_for_open_code() {
        code_open = size != 0 && (back(1) == '@' || (size >= 2 && back(2) == '@' && back(1) == 'X') ||
                                  (size >= 3 && back(3) == '@' && back(2) == 'X'));
    }
};

// The state of one display_file call; each call owns its own.
struct display_reader {
    std::int16_t handle = -1;
    dos_block buffer;
    std::size_t buffer_size = 0;
    std::size_t filled = 0;
    std::size_t position = 0;
    held_line line;
    std::string text;   // the line as it goes out: macros are expanded here
    std::int32_t line_number = 0;
    bool macros_on = true;
    int mode = display_mode_ordinary;
    bool printing = true;
    std::string help_topic;
    bool ended = false;
    bool piece_sent = false;   // the line being read already sent a piece
    bool rewound = false;      // a help line sent the reading back to the top
    // The colour of the line's last code, not yet made current_colour: a
    // More check empties that colour anyway, so it is set only where a
    // line goes out without one before it.
    std::string_view pending_colour;
    bool colour_pending = false;
};

// A code's sequence onto the line; its colour becomes current when the line goes.
// @X00, @XFF, an invalid code and colour off: the whole way.
void append_other_code(display_reader& reader, std::string_view code) {
    const atx_code converted = atx_lookup_any(code);
    if (converted.sets_current) {
        reader.pending_colour = converted.sequence;
        reader.colour_pending = true;
    }
    reader.line.append(converted.sequence.data(), converted.sequence.size());
}

inline void append_converted(display_reader& reader, std::string_view code) {
    held_line& line = reader.line;
    if (const sgr_sequence* sequence = atx_ordinary(code); sequence != nullptr && line.size <= 240) {
        // The whole entry at once; only its own bytes count.
        std::memcpy(line.bytes.data() + line.size, sequence->bytes, sizeof sequence->bytes);
        line.size += sequence->size;
        reader.pending_colour = std::string_view(sequence->bytes, sequence->size);
        reader.colour_pending = true;
        return;
    }
    append_other_code(reader, code);
}

// The security level as at least three digits: 5 gives "005", 110 "110".
std::string security_text() {
    const std::string digits = std::to_string(g_display_settings.caller.security_level);
    const std::string text = digits.size() < 3 ? std::string(3 - digits.size(), '0') + digits : digits;
    return text.substr(0, 4);
}

// The security-level form of path, or "" when its name does not take one:
// the name (without directory and extension) must be longer than `min_length`
// and its third character must be above '9', so "010MORE" is never changed.
std::string security_variant(const std::string& path, std::size_t min_length) {
    const std::size_t slash = path.find_last_of("\\/:");
    const std::size_t name_start = slash == std::string::npos ? 0 : slash + 1;
    std::size_t dot = path.find('.', name_start);
    if (dot == std::string::npos) dot = path.size();
    const std::size_t name_length = dot - name_start;
    if (name_length <= min_length || static_cast<unsigned char>(path[name_start + 2]) <= '9') return "";
    std::string variant = path;
    variant.replace(name_start, 3, security_text());
    return variant;
}

// The caller's variant of a display file; "" when none exists.
std::string choose_display_file(const std::string& base) {
    const std::string& language = g_display_settings.caller.language_ext;
    std::vector<std::string> suffixes;
    if (g_colour.ansi_enabled) {
        suffixes.push_back("G" + language);
        suffixes.push_back("G");
    }
    suffixes.push_back(language);
    suffixes.push_back("");
    for (const std::string& suffix : suffixes) {
        std::string path = base + suffix;
        const bool graphics = !suffix.empty() && suffix[0] == 'G';
        std::string variant = security_variant(path, graphics ? 4 : 3);
        if (!variant.empty() && dos_exists(variant)) return variant;
        if (dos_exists(path)) return path;
    }
    return "";
}

void rewind_file(display_reader& reader) {
    dos_lseek(reader.handle, 0, 0);
    reader.filled = 0;
    reader.position = 0;
    reader.line.clear();
    reader.piece_sent = false;
    reader.rewound = true;
}

// The help rules for one flushed line; true when the line itself was sent.
bool help_line(display_reader& reader) {
    const std::string& line = reader.text;
    if (!reader.printing) {
        // Searching: the first topic line that begins with the topic shows.
        if (!line.empty() && line[0] == ':' && line.compare(1, reader.help_topic.size(), reader.help_topic) == 0) {
            reader.printing = true;
            reader.help_topic = line.substr(1, help_topic_capacity);
        }
        return false;
    }
    if (line.rfind("~~", 0) == 0) {
        press_enter();
        reader.help_topic.clear();
        rewind_file(reader);
    } else if (!line.empty() && line[0] == '~') {
        std::string prompt = reader.help_topic.empty() ? std::string("Topic:")
                                                       : "[" + reader.help_topic + "] Subtopic:";
        ask_optional(prompt);
        const std::string answer = take_answer_line();
        if (answer.empty()) {
            reader.ended = true;
            return false;
        }
        if (!reader.help_topic.empty()) reader.help_topic += ' ';
        reader.help_topic += answer;
        reader.help_topic.resize(std::min(reader.help_topic.size(), help_topic_capacity));
        reader.printing = false;
        rewind_file(reader);
    } else if (!line.empty() && line[0] == ':') {
        return false;   // a topic line is never shown
    } else {
        emit_text(line);
        return true;
    }
    // A dropped call ends the file here: the prompts above answer at once
    // then, and a file of one help line would otherwise go round for ever.
    if (g_call.dropped) reader.ended = true;
    return false;
}

// Sends the line (or the piece of one) as its mode says and empties it.
// True when something of it was sent; control lines, topic lines and the
// prompt lines of a help file take no line end of their own.
bool flush_line(display_reader& reader) {
    if (reader.colour_pending) {
        g_colour.current_colour.assign(reader.pending_colour);
        reader.colour_pending = false;
    }
    const std::string_view held = reader.line.view();
    const bool had_at = reader.line.had_at;
    reader.line.clear();
    // A line with no "$" and no "@" holds no macro and is no control line:
    // it goes out as it was read, without a copy. Only a byte taken on its
    // own can be an '@' (it may since have become part of a colour code).
    if (reader.mode != display_mode_logoff && reader.mode != display_mode_help && !had_at &&
        std::memchr(held.data(), '$', held.size()) == nullptr) {
        emit_text(held);
        return true;
    }
    std::string& line = reader.text;
    line.assign(held);
    bool sent = false;
    if (reader.mode == display_mode_logoff) {
        if (!reader.piece_sent && !line.empty() && line[0] == ';') line[0] = ' ';
        display_text(line);
        sent = true;
    } else {
        if (reader.macros_on) expand_macros(line);
        if (std::string_view(line) == "$NOMACS$") {
            reader.macros_on = !reader.macros_on;
        } else if (std::string_view(line) == "$HELPFILE$") {
            reader.mode = display_mode_help;
        } else if (reader.mode == display_mode_help) {
            sent = help_line(reader);
        } else {
            emit_text(line);
            sent = true;
        }
    }
    line.clear();
    return sent;
}

// A More prompt inside a display file must not send the file's last colour
// again, so the colour is forgotten before every check. The log-off screen
// is shown only while the call is ending (the call is dropped and paging is
// off), so a check there would stop it before its first line.
bool file_more_check(display_reader& reader) {
    reader.colour_pending = false;
    g_colour.current_colour.clear();
    if (reader.mode == display_mode_logoff) return false;
    return more_check();
}

void line_end(display_reader& reader) {
    ++reader.line_number;
    if (file_more_check(reader)) {
        reader.ended = true;
        reader.line.clear();
        return;
    }
    const bool sent = flush_line(reader) || reader.piece_sent;
    reader.piece_sent = false;
    if (sent && (reader.mode == display_mode_logoff || reader.printing)) new_line();
}

void check_piece(display_reader& reader);

void append_char(display_reader& reader, char c) {
    held_line& line = reader.line;
    line.append(&c, 1);
    if (c == '@') line.had_at = true;
    const std::size_t n = line.size;
    if (n > 3 && line.back(4) == '@' && line.back(3) == 'X') {
        const char code[4] = {line.back(4), line.back(3), line.back(2), line.back(1)};
        line.size = n - 4;
        append_converted(reader, std::string_view(code, 4));
    }
    line.look_for_open_code();
    check_piece(reader);
}

// A line past the piece limit goes out, unless a colour code could still
// complete at its end: a piece is not cut there, so the code is converted
// whole.
void check_piece(display_reader& reader) {
    held_line& line = reader.line;
    if (line.size > piece_limit && !line.code_open) {
        if (file_more_check(reader)) {
            reader.ended = true;
            line.clear();
            return;
        }
        flush_line(reader);
        reader.piece_sent = true;
    }
}

void end_of_file(display_reader& reader) {
    reader.rewound = false;
    flush_line(reader);
    if (reader.ended || reader.rewound) return;   // a help line goes on from the top
    if (reader.mode == display_mode_help && !reader.printing) {
        plain_line("Sorry, help topic not available.");
        rewind_file(reader);
        reader.help_topic.clear();
        reader.printing = true;
        return;
    }
    reader.ended = true;
}

void refill(display_reader& reader) {
    reader.buffer.data[0] = ctrl_z;
    const int got = dos_read(reader.handle, reader.buffer.data.get(), static_cast<std::uint16_t>(reader.buffer_size));
    reader.filled = got > 0 ? static_cast<std::size_t>(got) : 1;
    reader.position = 0;
}

// Bytes the reader must look at one by one: the line ends, the end mark and
// the '@' that may begin a colour code. Everything else is plain text.
constexpr std::array<bool, 256> needs_work = [] {
    std::array<bool, 256> table{};
    table['\r'] = table['\n'] = table[ctrl_z] = table['@'] = true;
    return table;
}();

// The bytes of the word that may need work, each marked by its high bit:
// the '@' and every byte below ESC (the line ends and Ctrl-Z among them,
// so two tests do for four; a run simply ends at one of the others). The
// lowest mark is exact (the ones above it may not be).
inline std::uint64_t may_need_work_marks(std::uint64_t word) {
    const std::uint64_t low = (word - byte_ones * 0x1b) & ~word & byte_highs;
    const std::uint64_t differs = word ^ (byte_ones * '@');
    return low | ((differs - byte_ones) & ~differs & byte_highs);
}

// Runs of plain text and whole colour codes from the reading position go
// onto the line in one loop, the position and the line's size in locals,
// while no code is open at the line's end and the line is within the piece
// limit:
// - a run cannot complete a code (it holds no '@', and none is open before
//   it), and only its last byte can take the line past the limit, so the
//   line is checked once after it as after any byte;
// - a whole code ("@X" and two bytes that need no look of their own) cannot
//   join what is before it into another code, and with its fourth byte it
//   is converted as append_char converts it; it goes on this way only onto
//   a line of at most 197, so that no piece could end inside it.
// It stops at a byte that needs a look of its own, at the end of the block,
// and once the line is past the limit (checked there). False when it took
// nothing.
bool append_runs_and_codes(display_reader& reader) {
    held_line& line = reader.line;
    if (line.code_open) return false;
    const std::uint8_t* const data = reader.buffer.data.get();
    const std::size_t filled = reader.filled;
    const std::size_t start = reader.position;
    std::size_t position = start;
    std::size_t size = line.size;
    while (position < filled && size <= piece_limit) {
        const std::uint8_t next = data[position];
        if (!needs_work[next]) {
            const std::size_t limit = std::min(filled, position + (piece_limit + 1 - size));
            // Its first byte needs no work; after it, a word at a time while
            // the block holds one, even past the limit: the run ends at the
            // first byte that may need work or at the limit. The last few
            // bytes of the block are looked at one by one.
            std::size_t end = position + 1;
            for (;;) {
                if (end >= limit) {
                    end = limit;
                    break;
                }
                if (end + 8 > filled) {
                    while (end < limit && !needs_work[data[end]]) ++end;
                    break;
                }
                const std::uint64_t marks = may_need_work_marks(load_8(data + end));
                if (marks != 0) {
                    end = std::min(end + static_cast<std::size_t>(std::countr_zero(marks)) / 8, limit);
                    break;
                }
                end += 8;
            }
            const std::size_t count = end - position;
            // The short runs between a coloured screen's codes: sixteen
            // bytes copied at once where the block has them (the line has
            // room), the run's own counted.
            if (count <= 16 && position + 16 <= reader.buffer_size)
                std::memcpy(line.bytes.data() + size, data + position, 16);
            else std::memcpy(line.bytes.data() + size, data + position, count);
            size += count;
            position = end;
        } else if (next == '@' && position + 4 <= filled && data[position + 1] == 'X' && size <= piece_limit - 3) {
            const std::string_view code(reinterpret_cast<const char*>(data + position), 4);
            if (const sgr_sequence* sequence = atx_ordinary(code)) {
                // Two hex digits, so no byte of it needs work. The whole
                // entry at once; only its own bytes count.
                std::memcpy(line.bytes.data() + size, sequence->bytes, sizeof sequence->bytes);
                size += sequence->size;
                reader.pending_colour = std::string_view(sequence->bytes, sequence->size);
                reader.colour_pending = true;
            } else if (!needs_work[data[position + 2]] && !needs_work[data[position + 3]]) {
                line.size = size;
                append_other_code(reader, code);
                size = line.size;
            } else {
                break;
            }
            position += 4;
        } else {
            break;
        }
    }
    line.size = size;
    reader.position = position;
    if (size > piece_limit) check_piece(reader);
    return position != start;
}

void read_display_file(display_reader& reader) {
    while (!reader.ended) {
        if (reader.position >= reader.filled) refill(reader);
        if (append_runs_and_codes(reader)) continue;
        const char c = static_cast<char>(reader.buffer.data[reader.position++]);
        if (c == '\r') continue;
        if (c == '\n') line_end(reader);
        else if (c == ctrl_z) end_of_file(reader);
        else append_char(reader, c);
    }
}

// The read buffer: 4096 bytes, or a quarter of the largest free block when
// memory is that short; 0 when there is none to take.
std::size_t buffer_size() {
    const std::uint32_t quarter = dos_largest_block() / 4;
    return quarter < read_block_size ? quarter : read_block_size;
}

}   // namespace

void display_file(std::string_view name, int mode) {
    if (name.empty() || (mode != display_mode_logoff && more_check())) return;
    const std::string path = choose_display_file(std::string(name.substr(0, name_capacity)));
    if (path.empty()) return;
    display_reader reader;
    reader.handle = dos_open(path, 0);
    if (reader.handle < 0) return;
    default_colour();
    const std::size_t size = buffer_size();
    if (size < 1) {
        if (g_display_reactions.file_refused) g_display_reactions.file_refused("Can't allocate DISPLAY_FILE buffer!");
        dos_close(reader.handle);
        return;
    }
    reader.buffer_size = size;
    dos_getmem(reader.buffer, static_cast<std::uint16_t>(size));
    reader.text.reserve(text_capacity + 1);
    reader.mode = mode;
    if (mode == display_mode_help) {
        const std::string topic = answer_line();
        if (!topic.empty()) {
            reader.help_topic = topic.substr(0, help_topic_capacity);
            reader.printing = false;
        }
    }
    read_display_file(reader);
    g_colour.current_colour.clear();
    dos_close(reader.handle);
    dos_freemem(reader.buffer);
    if (g_display_reactions.file_shown) g_display_reactions.file_shown();
    if (paging_aborted()) paging_restart();
}

std::string display_file_variant(std::string_view name) {
    if (name.empty()) return "";
    return choose_display_file(std::string(name.substr(0, name_capacity)));
}

void show_display_file(std::string_view name) { display_file(name, display_mode_ordinary); }

void show_help_file(std::string_view name) { display_file(name, display_mode_help); }

void disp_request(std::string_view file_name) {
    const std::string name(file_name.substr(0, name_capacity));
    if (dos_exists(name) && g_display_reactions.disp_allowed && g_display_reactions.disp_allowed(name))
        show_display_file(name);
    else if (g_display_reactions.file_refused) g_display_reactions.file_refused("Rejected DISP request: " + name);
}
