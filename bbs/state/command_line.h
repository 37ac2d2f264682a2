// SPDX-License-Identifier: MIT
// The door's command line as PCBoard and today's BBS hosts pass it: the
// classic CONFIG_FILE PCBOARD_DIR [MODE] [LOCAL], or a drop file with the
// caller's line named beside it (-H, --telnet, --connect, --stdio, -N, -D).
#pragma once
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct command_line {
    // The words that are not options: CONFIG_FILE PCBOARD_DIR [MODE] [LOCAL],
    // or at most CONFIG_FILE beside a drop file.
    std::vector<std::string> words;
    // The caller's line as the command line names it: "fd:N", "telnet:N",
    // "connect:HOST:PORT" or "stdio"; empty when COMDEV or the drop file says.
    std::string line;
    std::string line_option;   // the option as written, for reports: "-H 5"
    bool telnet = false;       // --telnet: the handle speaks telnet
    int node = 0;              // -N; 0 when not given
    std::string drop_file;     // -D
    // --charset as written (start-up checks the value); unset when not given.
    std::optional<std::string> charset;
    bool help = false;      // --help or -h
    bool version = false;   // --version
    std::string mistake;    // what is wrong with it; empty when it is sound
};

// Reads and checks the parameters (the program's name not included).
command_line parse_command_line(std::span<const std::string> args);

// The usage text, naming the program as it was started and its default
// configuration file.
std::string usage_text(std::string_view program, std::string_view config_file);
