// SPDX-License-Identifier: MIT
// oneliners: the wall of one-line messages every node shares. The caller
// sees the last lines and may add one of their own.
//
//     oneliners [ONELINER.CFG] -D DOOR32.SYS        (or any hand-over: --help)
//
// The wall is ONELINER.TXT in the door's directory, or the file the second
// line of the configuration file names, so that every node's door shares
// one (its first line is the kit's: the serial driver, BIOS by default). Each line of it is the writer's name in 25
// characters, then their text. Both came from callers: they are shown as text, never as macros or colour codes.
#include <orvane/orvane.h>

#include <cstddef>
#include <string>
#include <vector>

namespace {

constexpr std::size_t name_width = 25;
constexpr int text_length = 60;
constexpr std::size_t lines_kept = 200;
constexpr std::size_t lines_shown = 10;
// Another node adding its line holds the lock for a moment only.
constexpr std::uint32_t lock_timeout_ms = 15000;

std::string wall_file() {
    const std::string config = orvane::door_config_file();
    if (orvane::file_exists(config)) {
        const std::vector<std::string> lines = orvane::read_text_lines(config, 128, 2);
        if (lines.size() == 2 && !lines[1].empty()) return lines[1];
    }
    return "ONELINER.TXT";
}

std::vector<std::string> read_wall(const std::string& wall) {
    if (!orvane::file_exists(wall)) return {};
    return orvane::read_text_lines(wall, name_width + text_length, 100000);
}

std::string trimmed(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

void show_wall(const std::string& wall) {
    const std::vector<std::string> lines = read_wall(wall);
    orvane::clear_caller_screen();
    orvane::show_line("@X1F The Oneliners Wall @X07");
    orvane::next_line();
    if (lines.empty()) orvane::show_line("@X08  Nobody has written on the wall yet.");
    const std::size_t first = lines.size() > lines_shown ? lines.size() - lines_shown : 0;
    for (std::size_t i = first; i < lines.size(); ++i) {
        if (orvane::more_check()) break;
        const std::string& line = lines[i];
        orvane::set_colour(0x0B);
        orvane::show_plain(trimmed(line.substr(0, name_width)));
        orvane::set_colour(0x07);
        orvane::show_plain(": ");
        orvane::show_plain_line(line.size() > name_width ? line.substr(name_width) : "");
    }
    orvane::next_line();
}

// Locked, read, the line added, the oldest dropped, replaced whole: another
// node adding its line at the same moment waits for the lock, and keeps ours.
bool add_line(const std::string& wall, const std::string& text) {
    const int lock = orvane::lock_shared_file(wall, lock_timeout_ms);
    if (lock < 0) return false;
    std::vector<std::string> lines = read_wall(wall);
    lines.push_back(orvane::padded_right(orvane::caller_alias(), name_width) + text);
    if (lines.size() > lines_kept) lines.erase(lines.begin(), lines.end() - lines_kept);
    orvane::replace_text_file(wall, lines);
    orvane::unlock_shared_file(lock);
    return true;
}

}   // namespace

int main(int argc, char** argv) {
    orvane::open_door(argc, argv, {"Oneliners", "1.0", "ONELINER.CFG", true});
    orvane::set_door_name("Oneliners");
    orvane::start_call();
    if (orvane::call_ended()) orvane::leave_door();

    const std::string wall = wall_file();
    orvane::show_text("@X0FWelcome to the wall, @X0E");
    orvane::show_plain_line(orvane::caller_first_name());
    show_wall(wall);

    orvane::show_text("@X0EAdd a line to the wall? @X0F(Y/N) @X07");
    if (orvane::choose_key("YN") == 'Y') {
        orvane::show_text("@X0FYour line: @X07");
        const std::string text = orvane::read_line(text_length);
        if (!text.empty() && !orvane::call_ended()) {
            if (add_line(wall, text)) {
                orvane::note_in_caller_log("Oneliners: wrote on the wall", false);
                show_wall(wall);
            } else {
                orvane::show_line("@X0CThe wall is busy: try again in a moment.");
            }
        }
    }
    orvane::show_line("@X07Back to the BBS...");
    orvane::leave_door();
}
