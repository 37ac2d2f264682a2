#include "game/title_screen.h"

#include <string>

#include "game/door_calls.h"
#include "game/game_flow.h"
#include "game/game_state.h"
#include "game/game_text.h"

#ifndef HALVORIC_CREDIT_1
#define HALVORIC_CREDIT_1 ""
#endif
#ifndef HALVORIC_CREDIT_2
#define HALVORIC_CREDIT_2 ""
#endif

namespace {

constexpr std::size_t box_text_width = 39;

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

std::string box_text(std::string_view colour, std::string_view text) {
    const std::string inner(text.substr(0, box_text_width));
    return "  " + center_text("@X19" + std::string(1, static_cast<char>(186)) + " " + std::string(colour) +
                                  center_text(inner, 39) + "@X19" + std::string(1, static_cast<char>(186)) + "@X07",
                              92);
}

}  // namespace

void show_title() {
    clear_game_screen();
    new_line();
    display_line("  " + center_text("@X0EThe Morrowfen! BBS Proudly Presents", 80));
    new_line();
    display_line(box_edge(static_cast<char>(201), static_cast<char>(187)));
    display_line(box_side());
    display_line(box_text("@X1E", std::string(game_name) + " v." + std::string(game_version)));
    display_line(box_side());
    display_line(box_text("@X1F", HALVORIC_CREDIT_1));
    display_line(box_text("@X1F", HALVORIC_CREDIT_2));
    display_line(box_side());
    display_line(box_edge(static_cast<char>(200), static_cast<char>(188)));
    new_line();
    display_line("  " + center_text("@X02Compiled: @X0A" + std::string(build_date), 84));
}

void ask_instructions() {
    new_line();
    show_time(true);
    display_text("@X0EDo You Need Instructions? @X0F");
    read_command();
    if (door.call_dropped) return_to_bbs();
    next_command_word();
    if (!input.command_word.empty() && upper_text(input.command_word.substr(0, 1)) == "Y") {
        display_line("@CLS@");
        show_display_file("HELP");
        press_enter();
    }
}
