// SPDX-License-Identifier: MIT
#include "bbs/dropfiles/dorinfo_def.h"

#include <optional>
#include <string>

#include "core/text_utils.h"

namespace {

// Up to the minutes left; the serial driver line after it is not needed.
constexpr std::size_t dorinfo_needed_lines = 12;

// "38400 BAUD,N,8,1" (or "38400"): the speed's digits.
std::string speed_of(const std::string& line) {
    std::size_t end = 0;
    while (end < line.size() && line[end] >= '0' && line[end] <= '9') ++end;
    return line.substr(0, end);
}

// Lines 7 and 8, the caller's first and last name. A host that has one
// word only writes it on both lines (ENiGMA does): that is the name once.
std::string name_of(const std::string& first, const std::string& last) {
    if (last.empty() || upper_copy(last) == upper_copy(first)) return first;
    if (first.empty()) return last;
    return first + " " + last;
}

}   // namespace

int dorinfo_node(std::string_view base_name) {
    std::string name = upper_copy(base_name);
    if (name.size() != 12 || !name.starts_with("DORINFO") || !name.ends_with(".DEF")) return 0;
    const char n = name[7];
    if (n >= '1' && n <= '9') return n - '0';
    if (n == '0') return 10;
    if (n >= 'A' && n <= 'Z') return 11 + (n - 'A');
    return 0;
}

drop_read read_dorinfo_def(std::string_view text) {
    drop_text in = open_drop_text(hand_over::dorinfo_def, text, "DORINFO", dorinfo_needed_lines,
                                  "the 12 or more it needs");
    if (!in.result.mistake.empty()) return in.result;
    drop_call& call = in.result.call;
    // Line 4: "COM1" (or "COM1:"); "0" or "COM0" for a caller at the console.
    const std::string port_line = in.line(4);
    std::optional<int> port = port_line == "0" ? std::optional<int>(0) : drop_com_port(port_line);
    if (!port) {
        in.result.mistake = "DORINFO line 4 is not a COM port: " + cut_text(port_line, 20);
        return in.result;
    }
    auto graphics = in.number(10, "graphics");
    auto security = in.number(11, "security level");
    auto minutes = in.number(12, "minutes left");
    if (!in.result.mistake.empty()) return in.result;
    call.com_port = *port;
    call.local = *port == 0;
    call.baud = speed_of(in.line(5));
    call.real_name = name_of(in.line(7), in.line(8));
    call.city = in.line(9);
    // 0 plain; 1 ANSI, and the colour and RIP values some hosts write above it.
    call.graphics = *graphics >= 1 ? 'Y' : 'N';
    call.security = *security;
    call.minutes_left = *minutes;
    call.node = 1;   // the name gives it (dorinfo_node)
    return in.result;
}
