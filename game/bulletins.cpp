// SPDX-License-Identifier: MIT
#include "game/bulletins.h"

#include <vector>

#include <orvane/door.h>
#include "game/game_screen.h"
#include "game/game_text.h"
#include "game/score_file.h"

using namespace orvane;

namespace {

struct bulletin_style {
    std::string_view first_line;   // empty: none
    std::string_view title_prefix;
    std::string_view date_prefix;
    std::string_view header_prefix;
    std::string_view rule_colour;
    std::string_view name_colour;
    std::string_view score_colour;
};

constexpr bulletin_style styles[] = {
    {"", " ", " ", "  ", "", "", ""},
    {"\x1b[2J", " \x1b[1;33;40m", " \x1b[1;37;40m", "  \x1b[1;33;40m", "\x1b[0;34;40m", "\x1b[1;37;40m",
     "\x1b[1;33;40m"},
    {"@CLS@", " @X0E", " @X0F", "  @X0E", "@X01", "@X0F", "@X0E"},
};

constexpr int name_field = 18;

const bulletin_style& style_of(bulletin_kind kind) { return styles[static_cast<int>(kind)]; }

std::string rule() { return std::string(78, static_cast<char>(196)); }

// Built by appending: "x" + std::string(...) sets off a false -Wrestrict
// in GCC 12's optimised builds.
std::string rule_line(const bulletin_style& style) {
    std::string line(" ");
    line.append(style.rule_colour).append(rule());
    return line;
}

std::string title_text() { return center_text(std::string(game_name) + " Top Players!", 78); }

std::string date_line_text() {
    return center_text("Last Updated On " + date_now_text() + " At " + time_now_text(), 78);
}

std::string header_text() {
    return padded_right("NAME", 18) + padded_right("SCORE", 20) + padded_right("NAME", 18) + "Score";
}

// The name cut or padded to its field, the blanks at its end turned into a
// dot leader. The leader stays inside the field: a name of blanks only is
// all dots instead of running on into what stands before it.
std::string dotted_name(std::string_view name) {
    std::string field = padded_right(name, name_field);
    for (auto at = field.size(); at > 0 && field[at - 1] == ' '; --at) field[at - 1] = '.';
    return field;
}

std::string score_text(std::int32_t score) { return number_text(static_cast<std::int16_t>(score)); }

// A name in a bulletin that a BBS shows with its macros and colour codes put
// in: after each '@' the name's own colour again, which changes nothing on
// the screen and leaves no macro or @X code to be found. The plain bulletin
// has no code to put there and keeps the name as it is.
std::string bulletin_name(const bulletin_style& style, std::string_view name) {
    std::string field = dotted_name(name);
    if (style.name_colour.empty()) return field;
    std::string kept;
    for (char c : field) {
        kept += c;
        if (c == '@') kept.append(style.name_colour);
    }
    return kept;
}

std::string table_row(const bulletin_style& style, std::size_t left, std::size_t right) {
    const score_entry& a = g_game.score_table[left];
    const score_entry& b = g_game.score_table[right];
    return "  " + std::string(style.name_colour) + bulletin_name(style, a.name) + std::string(style.score_colour) +
           padded_right(score_text(a.score), 20) + std::string(style.name_colour) + bulletin_name(style, b.name) +
           std::string(style.score_colour) + score_text(b.score);
}

// The same row on the caller's screen: the names go out as they stand.
void show_row(const bulletin_style& style, std::size_t left, std::size_t right) {
    const score_entry& a = g_game.score_table[left];
    const score_entry& b = g_game.score_table[right];
    show_text("  " + std::string(style.name_colour));
    show_plain(dotted_name(a.name));
    show_text(std::string(style.score_colour) + padded_right(score_text(a.score), 20) + std::string(style.name_colour));
    show_plain(dotted_name(b.name));
    show_line(std::string(style.score_colour) + score_text(b.score));
}

bool switched_off(std::string_view path) { return upper_text(path) == "NONE"; }

}   // namespace

std::vector<std::string> bulletin_lines(bulletin_kind kind) {
    const bulletin_style& style = style_of(kind);
    std::vector<std::string> lines;
    if (!style.first_line.empty()) lines.emplace_back(style.first_line);
    lines.push_back(std::string(style.title_prefix) + title_text());
    lines.push_back(std::string(style.date_prefix) + date_line_text());
    lines.emplace_back(" ");
    lines.push_back(std::string(style.header_prefix) + header_text());
    lines.push_back(rule_line(style));
    for (std::size_t k = score_slots; k > score_slots / 2; --k) lines.push_back(table_row(style, k, k - 10));
    lines.push_back(rule_line(style));
    return lines;
}

void show_bulletin(std::string_view path) {
    if (switched_off(path)) return;
    const bulletin_style& style = style_of(bulletin_kind::atx);
    clear_game_screen();
    show_line(" @X0E" + title_text());
    show_line(" @X0F" + date_line_text());
    show_line("  @X0E" + header_text());
    next_line();
    show_line(" @X01" + rule());
    for (std::size_t k = score_slots; k > score_slots / 2; --k) show_row(style, k, k - 10);
    show_line(" @X01" + rule());
    wait_for_enter();
}

void write_bulletin(std::string_view path, bulletin_kind kind, bool show) {
    if (switched_off(path)) return;
    // A configuration line left empty names no file: there is nothing to
    // replace, and a win must not end in a fatal error for it. The listing
    // is still shown.
    if (!path.empty()) replace_text_file(path, bulletin_lines(kind));
    if (show) show_bulletin(path);
}

void write_bulletins() {
    write_bulletin(g_game.bulletin_paths[0], bulletin_kind::plain, false);
    write_bulletin(g_game.bulletin_paths[1], bulletin_kind::ansi, false);
    write_bulletin(g_game.bulletin_paths[2], bulletin_kind::atx, false);
}

void record_win(std::int16_t margin) {
    const int lock = lock_scores(score_file_name);
    if (lock < 0) {
        // Nothing on disk is touched, and the visit ends as any win does:
        // PCBoard gets the caller's record and time back.
        note_in_caller_log(std::string(win_not_recorded), true);
        return;
    }
    record_score(score_file_name, margin);
    write_bulletins();
    unlock_scores(lock);
    show_bulletin(g_game.bulletin_paths[2]);
}
