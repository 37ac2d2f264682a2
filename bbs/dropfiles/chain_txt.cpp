// SPDX-License-Identifier: MIT
#include "bbs/dropfiles/chain_txt.h"

#include <optional>
#include <string>

#include "core/text_utils.h"

namespace {

// Up to the seconds left; the speed line (21) is read when it is there.
constexpr std::size_t chain_needed_lines = 16;
constexpr std::size_t speed_line = 21;

// Line 16 is the seconds left; WWIV writes it with a fraction ("3600.00").
std::optional<std::int32_t> seconds_of(const std::string& line) {
    return whole_number(std::string_view(line).substr(0, line.find('.')));
}

}   // namespace

drop_read read_chain_txt(std::string_view text) {
    drop_text in = open_drop_text(hand_over::chain_txt, text, "CHAIN.TXT", chain_needed_lines,
                                  "the 16 or more it needs");
    if (!in.result.mistake.empty()) return in.result;
    drop_call& call = in.result.call;
    auto record = in.number(1, "user number");
    auto rows = in.number(10, "screen rows");
    auto security = in.number(11, "security level");
    auto ansi = in.number(14, "ANSI");
    if (!in.result.mistake.empty()) return in.result;
    auto seconds = seconds_of(in.line(16));
    if (!seconds) {
        in.result.mistake = "CHAIN.TXT line 16 (seconds left) is not a number: " + cut_text(in.line(16), 20);
        return in.result;
    }
    if (*record > 0) call.user_number = *record;
    call.alias = in.line(2);
    call.real_name = in.line(3);
    // The rows less the one the More prompt takes, as for a window's rows.
    if (*rows > 1) call.page_length = *rows - 1;
    call.security = *security;
    call.graphics = *ansi >= 1 ? 'Y' : 'N';
    call.minutes_left = *seconds / 60;
    // Line 21 is "KB" for a caller at the console, else the speed.
    const std::string speed = in.line(speed_line);
    call.local = upper_copy(speed) == "KB";
    call.baud = call.local ? std::string() : speed;
    call.com_port = call.local ? 0 : 1;
    call.node = 1;
    return in.result;
}
