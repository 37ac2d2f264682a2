// SPDX-License-Identifier: MIT
#include "game/score_file.h"

#include <algorithm>
#include <string>
#include <vector>

#include <orvane/door.h>
#include "game/game_state.h"

using namespace orvane;

namespace {

constexpr std::size_t name_capacity = 255;
constexpr std::size_t all_lines = SIZE_MAX;

bool is_blank(char c) { return c == ' ' || c == '\t'; }

void trim_blanks_right(std::string& text) {
    while (!text.empty() && is_blank(text.back())) text.pop_back();
}

void put_filler(std::size_t from) {
    for (std::size_t slot = from; slot <= score_slots; ++slot)
        put_score(slot, score_entry{std::string(empty_filler_name), 0});
}

enum class number_read { ok, end_of_file, damaged };

// The score file's lines, with the number of the line read last, for the
// report when the file is damaged.
struct score_reader {
    std::vector<std::string> lines;
    int line_number = 0;
};

bool at_end(const score_reader& reader) { return static_cast<std::size_t>(reader.line_number) >= reader.lines.size(); }

void read_score_line(score_reader& reader, std::string& line) {
    line = reader.lines[static_cast<std::size_t>(reader.line_number)];
    ++reader.line_number;
}

// Skips blanks and line ends up to the number, then the rest of its line. A
// word that is not a whole number damages the file; so does a number too
// large for a 32-bit score.
number_read read_score(score_reader& reader, std::int32_t& score) {
    std::string line;
    std::size_t at = 0;
    for (;;) {
        if (at_end(reader)) return number_read::end_of_file;
        read_score_line(reader, line);
        at = 0;
        while (at < line.size() && is_blank(line[at])) ++at;
        if (at < line.size()) break;
    }
    bool negative = false;
    if (line[at] == '+' || line[at] == '-') negative = line[at++] == '-';
    std::int64_t value = 0;
    std::size_t digits = 0;
    while (at < line.size() && line[at] >= '0' && line[at] <= '9') {
        value = value * 10 + (line[at++] - '0');
        if (value > INT32_MAX) return number_read::damaged;
        ++digits;
    }
    if (digits == 0 || (at < line.size() && !is_blank(line[at]))) return number_read::damaged;
    // The sort's pivot and swap hold 16-bit scores: a hand-edited score
    // beyond that range is held at its limit.
    score = static_cast<std::int32_t>(std::clamp<std::int64_t>(negative ? -value : value, INT16_MIN, INT16_MAX));
    return number_read::ok;
}

void load_scores(std::string_view file_name) {
    const int damaged_line = load_score_table(file_name);
    if (damaged_line != 0) bad_number_in_file(file_name, damaged_line);
}

void sort_range(int l, int r) {
    auto score = [](int slot) { return g_game.score_table[static_cast<std::size_t>(slot)].score; };
    const std::int16_t pivot = static_cast<std::int16_t>((score(l) + score(r)) / 2);
    int i = l;
    int j = r;
    do {
        while (score(i) < pivot) ++i;
        while (pivot < score(j)) --j;
        if (i <= j) {
            swap_entries(i, j);
            ++i;
            --j;
        }
    } while (i <= j);
    if (l < j) sort_range(l, j);
    if (i < r) sort_range(i, r);
}

// What other callers see of the winner: the alias (the handle) where the
// host gave one, else the name, in the 25 characters of a USERS name.
std::string public_name() { return padded_right(caller_alias(), 25); }

}   // namespace

int load_score_table(std::string_view file_name) {
    clear_scores();
    int damaged_line = 0;
    if (file_exists(file_name)) {
        score_reader reader;
        reader.lines = read_text_lines(file_name, name_capacity, all_lines);
        while (!at_end(reader) && g_game.score_count < static_cast<std::int16_t>(score_slots)) {
            std::string name;
            read_score_line(reader, name);
            // The end-of-file mark read as a name line (a Ctrl-Z with text
            // after it): the table ends there, as the next read would end it.
            if (name == "\x1a") break;
            std::int32_t score = 0;
            const number_read read = read_score(reader, score);
            if (read == number_read::damaged) {
                damaged_line = reader.line_number;
                break;
            }
            if (read == number_read::end_of_file) {
                // Blank lines at the end of the file are no entry; a name
                // whose score line is missing is a damaged file.
                if (name.find_first_not_of(" \t") != std::string::npos) damaged_line = reader.line_number + 1;
                break;
            }
            // A name another caller typed, kept by any earlier door: text only
            // from here on, in the file and the bulletins alike.
            add_score(score_entry{printable_text(name), score});
        }
    }
    put_filler(static_cast<std::size_t>(g_game.score_count) + 1);
    return damaged_line;
}

void save_scores(std::string_view file_name) {
    std::vector<std::string> lines;
    for (std::int16_t slot = g_game.score_count; slot >= 1; --slot) {
        const score_entry& entry = g_game.score_table[static_cast<std::size_t>(slot)];
        lines.push_back(entry.name);
        lines.push_back(std::to_string(entry.score));
    }
    replace_text_file(file_name, lines);
}

void empty_score_table() {
    clear_scores();
    put_filler(1);
}

int remove_scores(std::string_view name) {
    std::string wanted = upper_text(name);
    trim_blanks_right(wanted);
    std::vector<score_entry> kept;
    for (std::int16_t slot = 1; slot <= g_game.score_count; ++slot) {
        const score_entry& entry = g_game.score_table[static_cast<std::size_t>(slot)];
        std::string stored = upper_text(entry.name);
        trim_blanks_right(stored);
        if (stored != wanted) kept.push_back(entry);
    }
    const int removed = g_game.score_count - static_cast<int>(kept.size());
    clear_scores();
    for (score_entry& entry : kept) add_score(std::move(entry));
    put_filler(static_cast<std::size_t>(g_game.score_count) + 1);
    return removed;
}

int lock_scores(std::string_view file_name, std::uint32_t timeout_ms) {
    return lock_shared_file(file_name, timeout_ms);
}

void unlock_scores(int handle) { unlock_shared_file(handle); }

void record_score(std::string_view file_name, std::int16_t margin) {
    load_scores(file_name);
    if (g_game.score_count == static_cast<std::int16_t>(score_slots)) {
        sort_scores(static_cast<int>(score_slots));
        if (margin > g_game.score_table[1].score) put_score(1, score_entry{public_name(), margin});
    } else {
        add_score(score_entry{public_name(), margin});
        put_filler(static_cast<std::size_t>(g_game.score_count) + 1);
    }
    sort_scores(g_game.score_count);
    save_scores(file_name);
}

void sort_scores(int n) {
    if (n >= 1) sort_range(1, n);
}

void swap_entries(int a, int b) {
    const auto first = static_cast<std::size_t>(a);
    const auto second = static_cast<std::size_t>(b);
    if (g_game.score_table[first].score == g_game.score_table[second].score) return;
    // The score passes through a 16-bit temporary, the name through a full string.
    score_entry was_first{g_game.score_table[first].name, static_cast<std::int16_t>(g_game.score_table[first].score)};
    put_score(first, g_game.score_table[second]);
    put_score(second, std::move(was_first));
}
