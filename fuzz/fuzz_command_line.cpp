// SPDX-License-Identifier: MIT
// Any command line, its words split at NUL bytes: read and checked, never
// anything out of bounds; a line it accepts is one the door can start on, and
// an option given twice is never accepted.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "bbs/state/command_line.h"
#include "fuzz/fuzz_support.h"

namespace {

// The command line with one more option after it.
std::vector<std::string> with(std::vector<std::string> args, std::vector<std::string> more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

bool is_line(const std::string& line) {
    return line.empty() || line == "stdio" || line.starts_with("fd:") || line.starts_with("telnet:") ||
           line.starts_with("connect:");
}

}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> args;
    std::string word;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            args.push_back(word);
            word.clear();
        } else {
            word += static_cast<char>(data[i]);
        }
    }
    if (!word.empty()) args.push_back(word);
    command_line command = parse_command_line(args);
    if (usage_text("halvoric", "HALVORIC.CNF").empty()) fuzz_fail("no usage text");
    if (!command.mistake.empty() || command.help || command.version) return 0;
    if (command.node < 0 || command.node > 999) fuzz_fail("a node outside 0..999 accepted");
    if (!is_line(command.line)) fuzz_fail("a line of no known form accepted");
    if (command.drop_file.empty() && command.words.size() < 2) fuzz_fail("neither a drop file nor two words");
    if (!command.drop_file.empty() && command.words.size() > 1) fuzz_fail("more than one word beside a drop file");
    // Whatever it gave, giving it again is refused: a second value never wins.
    std::vector<std::vector<std::string>> repeats;
    if (!command.drop_file.empty()) repeats.push_back({"--dropfile=again.sys"});
    if (command.node != 0) repeats.push_back({"-N", "2"});
    if (command.charset) repeats.push_back({"--charset", "utf8"});
    if (command.telnet) repeats.push_back({"--telnet"});
    if (!command.line.empty()) repeats.push_back({"--stdio"});
    for (const auto& repeat : repeats)
        if (parse_command_line(with(args, repeat)).mistake.empty()) fuzz_fail("an option given twice was accepted");
    return 0;
}
