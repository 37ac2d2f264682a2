// SPDX-License-Identifier: MIT
#include "game/title_screen.h"

#include <string>

#include <orvane/door.h>
#include "game/game_screen.h"
#include "game/game_state.h"
#include "game/game_text.h"

using namespace orvane;

#ifndef HALVORIC_CREDIT_1
// Default used when the build defines no credit text of its own; a value given there is kept.
#define HALVORIC_CREDIT_1 ""
#endif
#ifndef HALVORIC_CREDIT_2
#define HALVORIC_CREDIT_2 ""
#endif

namespace {

// One less than the 40 columns between the sides, because box_text puts a blank in front of the
// text.
constexpr std::size_t box_text_width = 39;

// The width given to center_text counts colour codes: 84 less the two 4-character codes leaves 76
// visible columns, 78 with the two leading blanks.
std::string box_edge(char left, char right) {
    return "  " + center_text("@X19" + std::string(1, left) + std::string(40, static_cast<char>(205)) +
                                  std::string(1, right) + "@X07",
                              84);
}

std::string box_side() {
    return "  " + center_text("@X19" + std::string(1, static_cast<char>(186)) + std::string(40, ' ') +
                                  std::string(1, static_cast<char>(186)) + "@X07",
                              84);
}

// Four colour codes take 16 stored characters, so the width is 92 where box_edge has 84; with 84
// this row would sit further left than the edges.
std::string box_text(std::string_view colour, std::string_view text) {
    // A longer text is cut here so that it can't push the right side out of line.
    const std::string inner(text.substr(0, box_text_width));
    return "  " + center_text("@X19" + std::string(1, static_cast<char>(186)) + " " + std::string(colour) +
                                  center_text(inner, 39) + "@X19" + std::string(1, static_cast<char>(186)) + "@X07",
                              92);
}

}   // namespace

void show_title() {
    clear_game_screen();
    next_line();
    show_line("  " + center_text("@X0EThe Morrowfen! BBS Proudly Presents", 80));
    next_line();
    show_line(box_edge(static_cast<char>(201), static_cast<char>(187)));
    show_line(box_side());
    show_line(box_text("@X1E", std::string(game_name) + " v." + std::string(game_version)));
    show_line(box_side());
    show_line(box_text("@X1F", HALVORIC_CREDIT_1));
    show_line(box_text("@X1F", HALVORIC_CREDIT_2));
    show_line(box_side());
    show_line(box_edge(static_cast<char>(200), static_cast<char>(188)));
    next_line();
    show_line("  " + center_text("@X02Compiled: @X0A" + std::string(build_date), 84));
}

void ask_instructions() {
    next_line();
    show_time_left(true);
    show_text("@X0EDo You Need Instructions? @X0F");
    read_caller_command();
    // Tested before the word is taken, since a dropped call also ends the read.
    if (call_ended()) return_to_bbs();
    const std::string word = take_command_word();
    // Only the first letter counts, so YES works like Y; a bare Enter means no.
    if (!word.empty() && upper_text(word.substr(0, 1)) == "Y") {
        show_line("@CLS@");
        show_file("HELP");
        wait_for_enter();
    }
}
