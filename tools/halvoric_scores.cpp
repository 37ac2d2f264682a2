// SPDX-License-Identifier: MIT
// halvoric-scores: the sysop's hand on the top scores of a door directory.
//
//   halvoric-scores [--dir DIR] [--wait SECONDS] list
//   halvoric-scores [--dir DIR] [--wait SECONDS] remove NAME
//   halvoric-scores [--dir DIR] [--wait SECONDS] reset
//
// It works on HALVORIC.SCO as the door does, with the game's own score-file
// and bulletin code: a change is made under the score file's lock (a node
// recording a win waits for it, or it waits for the node), the file is
// replaced in one rename, and the three bulletins HALVORIC.CNF names are
// rewritten from the new table before the lock is let go.
#include <langinfo.h>
#include <unistd.h>

#include <iconv.h>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <orvane/door.h>
#include "game/bulletins.h"
#include "game/game_flow.h"
#include "game/game_state.h"
#include "game/score_file.h"

namespace {

constexpr int failure_exit = 1;
constexpr int usage_exit = 2;
constexpr std::string_view program = "halvoric-scores";
constexpr std::string_view config_file_name = "HALVORIC.CNF";
constexpr std::uint32_t max_wait_seconds = 3600;

struct tool_options {
    std::string dir;
    std::uint32_t wait_ms = score_lock_timeout_ms;
    std::string command;
    std::string name;   // remove
    bool help = false;
    bool version = false;
};

void usage_text(std::ostream& out) {
    out << "Usage: halvoric-scores [--dir DIR] [--wait SECONDS] list\n"
           "       halvoric-scores [--dir DIR] [--wait SECONDS] remove NAME\n"
           "       halvoric-scores [--dir DIR] [--wait SECONDS] reset\n"
           "       halvoric-scores --help | --version\n"
           "The top scores (HALVORIC.SCO) of the door directory DIR, else of the current\n"
           "directory. remove and reset rewrite the bulletins HALVORIC.CNF names; they wait\n"
           "up to SECONDS (15) for a node that is recording a win.\n";
}

[[noreturn]] void usage_error(std::string_view why) {
    std::cerr << program << ": " << why << "\n";
    usage_text(std::cerr);
    std::exit(usage_exit);
}

[[noreturn]] void fail(std::string_view why) {
    std::cerr << program << ": " << why << "\n";
    std::exit(failure_exit);
}

std::optional<std::uint32_t> seconds_of(std::string_view text) {
    if (text.empty() || text.size() > 4) return std::nullopt;
    std::uint32_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<std::uint32_t>(c - '0');
    }
    if (value > max_wait_seconds) return std::nullopt;
    return value;
}

tool_options parse_options(int argc, char** argv) {
    tool_options options;
    std::vector<std::string> words;
    for (int at = 1; at < argc; ++at) {
        std::string arg = argv[at];
        if (arg == "--help" || arg == "-h") options.help = true;
        else if (arg == "--version") options.version = true;
        else if (arg == "--dir" || arg == "--wait") {
            if (at + 1 >= argc) usage_error(arg + " needs a value");
            std::string value = argv[++at];
            if (arg == "--dir") options.dir = value;
            else if (auto seconds = seconds_of(value)) options.wait_ms = *seconds * 1000;
            else usage_error("--wait takes whole seconds, 0 to 3600: " + value);
        } else if (arg.size() > 1 && arg[0] == '-') usage_error("unknown option " + arg);
        else words.push_back(arg);
    }
    if (options.help || options.version) return options;
    if (words.empty()) usage_error("no command given");
    options.command = words[0];
    const std::size_t wanted = options.command == "remove" ? 2 : 1;
    if (options.command != "list" && options.command != "remove" && options.command != "reset")
        usage_error("unknown command " + options.command);
    if (words.size() != wanted)
        usage_error(options.command == "remove" ? "remove takes one NAME (quote a name with blanks)"
                                                : options.command + " takes no argument");
    if (wanted == 2) options.name = words[1];
    if (options.command == "remove" && options.name.find_first_not_of(' ') == std::string::npos)
        usage_error("remove takes a NAME that is not blank");
    return options;
}

// Names are stored as the door has them, in CP437; a UTF-8 terminal gets
// them (and gives them) in UTF-8.
bool terminal_is_utf8() { return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0; }

std::string converted(std::string_view text, const char* to, const char* from) {
    iconv_t cd = iconv_open(to, from);
    // NOLINTNEXTLINE(performance-no-int-to-ptr): iconv_open reports a failure as (iconv_t)-1
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(text);
    std::string in(text);
    std::string out(in.size() * 4 + 4, '\0');
    char* in_at = in.data();
    std::size_t in_left = in.size();
    char* out_at = out.data();
    std::size_t out_left = out.size();
    const std::size_t result = iconv(cd, &in_at, &in_left, &out_at, &out_left);
    iconv_close(cd);
    if (result == static_cast<std::size_t>(-1)) return std::string(text);
    out.resize(out.size() - out_left);
    return out;
}

std::string shown_name(std::string name) {
    while (!name.empty() && name.back() == ' ') name.pop_back();
    return terminal_is_utf8() ? converted(name, "UTF-8", "CP437") : name;
}

std::string stored_name(const std::string& typed) {
    return terminal_is_utf8() ? converted(typed, "CP437", "UTF-8") : typed;
}

std::string directory_text() {
    std::vector<char> path(4096);
    return getcwd(path.data(), path.size()) ? std::string(path.data()) : std::string(".");
}

void enter_directory(const std::string& dir) {
    if (dir.empty()) return;
    if (chdir(dir.c_str()) != 0) fail("cannot enter the door directory " + dir + ": " + std::strerror(errno));
}

void need_score_file() {
    if (!orvane::file_exists(score_file_name))
        fail("no " + std::string(score_file_name) + " in " + directory_text() +
             " (no win recorded yet, or not the door's directory: see --dir)");
}

// The table as the door keeps it: sorted, the best in the last slot (a file
// edited by hand may list its entries in any order).
void load_or_fail(int lock) {
    const int damaged_line = load_score_table(score_file_name);
    if (damaged_line == 0) {
        sort_scores(g_game.score_count);
        return;
    }
    unlock_scores(lock);
    fail(std::string(score_file_name) + " in " + directory_text() + " is damaged at line " +
         std::to_string(damaged_line) +
         " (a name line followed by a score line is expected): mend the file, or remove it to start afresh;"
         " nothing was changed");
}

int list_scores() {
    need_score_file();
    load_or_fail(-1);
    if (g_game.score_count == 0) {
        std::cout << "No top scores in " << directory_text() << ".\n";
        return 0;
    }
    // Best first, as the file and the bulletins list them.
    for (std::int16_t slot = g_game.score_count, place = 1; slot >= 1; --slot, ++place) {
        const score_entry& entry = g_game.score_table[static_cast<std::size_t>(slot)];
        std::string line(8, '\0');
        std::snprintf(line.data(), line.size(), "%2d. ", place);
        line.resize(std::strlen(line.c_str()));
        const std::string name = shown_name(entry.name);
        std::size_t width = 0;   // characters, not bytes: a UTF-8 letter takes one column
        for (char c : name) width += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        std::cout << line << name << std::string(width < 26 ? 26 - width : 1, ' ') << entry.score << "\n";
    }
    return 0;
}

// The checks a change needs before the lock, so that a refusal touches
// nothing: the table, the configuration that names the bulletins, and a
// directory the door (and so this tool) can write in.
void check_for_change() {
    need_score_file();
    if (!orvane::file_exists(config_file_name))
        fail("no " + std::string(config_file_name) + " in " + directory_text() +
             ": its lines 6 to 8 name the bulletins to rewrite; nothing was changed");
    if (access(".", W_OK) != 0)
        fail("cannot write in " + directory_text() + ": " + std::strerror(errno) +
             " (run as the door's user, e.g. sudo -u halvoric); nothing was changed");
}

int take_lock(std::uint32_t wait_ms) {
    const int lock = lock_scores(score_file_name, wait_ms);
    if (lock < 0)
        fail("the top scores in " + directory_text() + " are locked (" + std::string(score_file_name) +
             ".LCK): a node is recording a win; try again, or wait longer with --wait; nothing was changed");
    return lock;
}

void save_and_publish(int lock) {
    save_scores(score_file_name);
    read_game_config_file(config_file_name);
    write_bulletins();
    unlock_scores(lock);
}

int change_scores(const tool_options& options) {
    check_for_change();
    const int lock = take_lock(options.wait_ms);
    load_or_fail(lock);
    if (options.command == "reset") {
        empty_score_table();
        save_and_publish(lock);
        std::cout << "The top scores in " << directory_text() << " are reset; the bulletins are rewritten.\n";
        return 0;
    }
    const int removed = remove_scores(stored_name(options.name));
    if (removed == 0) {
        unlock_scores(lock);
        fail("no entry named \"" + options.name + "\" in " + std::string(score_file_name) +
             " (see list); nothing was changed");
    }
    save_and_publish(lock);
    std::cout << "Removed " << removed << (removed == 1 ? " entry" : " entries") << " of " << options.name
              << "; the bulletins are rewritten.\n";
    return 0;
}

}   // namespace

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    const tool_options options = parse_options(argc, argv);
    if (options.help) {
        usage_text(std::cout);
        return 0;
    }
    if (options.version) {
        std::cout << program << " (" << game_name << ") " << game_version << "\nOrvane door kit " << DOOR_KIT_VERSION
                  << "\n";
        return 0;
    }
    enter_directory(options.dir);
    if (options.command == "list") return list_scores();
    return change_scores(options);
}
