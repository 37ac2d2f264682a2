// SPDX-License-Identifier: MIT
#include "bbs/state/command_line.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "core/text_utils.h"

namespace {

constexpr int highest_node = 999;

struct option_reader {
    std::span<const std::string> args;
    std::size_t at = 0;
    command_line& result;
    std::vector<std::string_view> seen;   // the options given so far, by their long names

    // Every option is given once: a second value would silently win over
    // the first (a host's line and a sysop's added one, say), so a repeat
    // is a mistake, as two lines are.
    void note(std::string_view long_name, std::string_view as_written) {
        if (std::find(seen.begin(), seen.end(), long_name) != seen.end()) {
            if (result.mistake.empty())
                result.mistake = std::string(as_written) + " is given twice: give each option once";
            return;
        }
        seen.push_back(long_name);
    }

    // The value of the option at `at`: "--node=3" or the next word.
    std::optional<std::string> value(std::string_view option, std::string_view inline_value, bool has_inline) {
        if (has_inline) return std::string(inline_value);
        if (at + 1 >= args.size()) {
            result.mistake = std::string(option) + " needs a value";
            return std::nullopt;
        }
        return args[++at];
    }
};

void set_line(command_line& result, std::string line, std::string option) {
    if (!result.line.empty() && result.mistake.empty())
        result.mistake = "give only one of -H, --connect and --stdio (" + result.line_option + ", " + option + ")";
    result.line = std::move(line);
    result.line_option = std::move(option);
}

bool valid_connect(std::string_view target) {
    auto colon = target.rfind(':');
    if (colon == std::string_view::npos || colon == 0) return false;
    auto port = whole_number(target.substr(colon + 1));
    return port && *port >= 1 && *port <= 65535;
}

// One option; false when it is not one the door knows.
bool take_option(option_reader& reader, std::string_view word) {
    command_line& result = reader.result;
    std::string_view name = word;
    std::string_view inline_value;
    bool has_inline = false;
    if (word.starts_with("--")) {
        if (auto equals = word.find('='); equals != std::string_view::npos) {
            name = word.substr(0, equals);
            inline_value = word.substr(equals + 1);
            has_inline = true;
        }
    }
    if (name == "-h" || name == "--help") {
        result.help = true;
    } else if (name == "--version") {
        result.version = true;
    } else if (name == "--telnet") {
        reader.note("--telnet", name);
        result.telnet = true;
    } else if (name == "--stdio") {
        set_line(result, "stdio", "--stdio");
    } else if (name == "-H" || name == "--handle") {
        auto text = reader.value(name, inline_value, has_inline);
        if (!text) return true;
        auto handle = whole_number(*text);
        if (!handle || *handle < 0) {
            if (result.mistake.empty()) result.mistake = std::string(name) + " " + *text + ": not a descriptor number";
            return true;
        }
        set_line(result, "fd:" + std::to_string(*handle), std::string(name) + " " + *text);
    } else if (name == "--connect") {
        auto text = reader.value(name, inline_value, has_inline);
        if (!text) return true;
        if (!valid_connect(*text) && result.mistake.empty()) result.mistake = "--connect " + *text + ": not HOST:PORT";
        set_line(result, "connect:" + *text, "--connect " + *text);
    } else if (name == "-N" || name == "--node") {
        reader.note("--node", name);
        auto text = reader.value(name, inline_value, has_inline);
        if (!text) return true;
        auto node = whole_number(*text);
        if ((!node || *node < 1 || *node > highest_node) && result.mistake.empty())
            result.mistake = std::string(name) + " " + *text + ": a node is 1 to 999";
        else if (node) result.node = *node;
    } else if (name == "--charset") {
        reader.note("--charset", name);
        auto text = reader.value(name, inline_value, has_inline);
        if (!text) return true;
        result.charset = *text;
    } else if (name == "-D" || name == "--dropfile") {
        reader.note("--dropfile", name);
        auto text = reader.value(name, inline_value, has_inline);
        if (!text) return true;
        if (text->empty() && result.mistake.empty()) result.mistake = std::string(name) + " needs a file name";
        result.drop_file = *text;
    } else {
        return false;
    }
    return true;
}

// The combinations that cannot work, checked once every word is read.
void check_combination(command_line& result) {
    if (!result.mistake.empty() || result.help || result.version) return;
    bool handle_given = result.line.starts_with("fd:");
    if (result.telnet && !handle_given && (!result.line.empty() || result.drop_file.empty())) {
        result.mistake = "--telnet goes with -H (the descriptor that speaks telnet)";
        return;
    }
    if (result.telnet && handle_given) result.line = "telnet:" + result.line.substr(3);
    if (!result.drop_file.empty()) {
        if (result.words.size() > 1)
            result.mistake = "with -D name at most the configuration file, not " + result.words[1];
        else if (!result.words.empty() && result.words[0] == "LOCAL")
            result.mistake = "LOCAL goes with CONFIG_FILE PCBOARD_DIR, not with -D";
        return;
    }
    if (result.node != 0) {
        result.mistake = "-N goes with -D; PCBOARD.DAT names the node of a PCBoard start";
        return;
    }
    if (result.words.size() < 2) result.mistake = "CONFIG_FILE and PCBOARD_DIR, or -D DROP_FILE, are needed";
}

}   // namespace

command_line parse_command_line(std::span<const std::string> args) {
    command_line result;
    option_reader reader{args, 0, result, {}};
    for (; reader.at < args.size(); ++reader.at) {
        const std::string& word = args[reader.at];
        // A lone "-" is a word (a MODE of '-'); anything longer is an option.
        if (word.size() > 1 && word[0] == '-') {
            if (!take_option(reader, word) && result.mistake.empty()) result.mistake = "unknown option " + word;
            continue;
        }
        result.words.push_back(word);
    }
    check_combination(result);
    return result;
}

std::string usage_text(std::string_view program, std::string_view config_file) {
    std::string name(program);
    std::string config(config_file);
    return "Usage:   " + name +
           " CONFIG_FILE PCBOARD_DIR [MODE] [LOCAL]\r\n"
           "         " +
           name +
           " [CONFIG_FILE] -D DROP_FILE [-N NODE]"
           " [-H FD [--telnet] | --stdio | --connect HOST:PORT]\r\n"
           "Option:  --charset cp437|utf8|auto, the caller's character set, in either form\r\n"
           "         each option at most once; one of -H, --stdio and --connect\r\n"
           "Example: " +
           name + " " + config +
           " /srv/bbs/node1 LOCAL\r\n"
           "         " +
           name + " -D /srv/sbbs/node1/door32.sys -H 5 --telnet\r\n";
}
