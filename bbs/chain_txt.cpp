#include "bbs/chain_txt.h"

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

}  // namespace

drop_read read_chain_txt(std::string_view text) {
    drop_read result;
    drop_call& call = result.call;
    call.kind = hand_over::chain_txt;
    auto lines = drop_file_lines(text);
    if (lines.size() < chain_needed_lines) {
        result.mistake = "CHAIN.TXT has " + std::to_string(lines.size()) + " lines, not the 16 or more it needs";
        return result;
    }
    auto number = [&](std::size_t n, std::string_view what) {
        return drop_number(lines, n, "CHAIN.TXT", what, result.mistake);
    };
    auto record = number(1, "user number");
    auto rows = number(10, "screen rows");
    auto security = number(11, "security level");
    auto ansi = number(14, "ANSI");
    if (!result.mistake.empty()) return result;
    auto seconds = seconds_of(drop_line(lines, 16));
    if (!seconds) {
        result.mistake = "CHAIN.TXT line 16 (seconds left) is not a number: " + cut_text(drop_line(lines, 16), 20);
        return result;
    }
    if (*record > 0) call.user_number = *record;
    call.alias = drop_line(lines, 2);
    call.real_name = drop_line(lines, 3);
    // The rows less the one the More prompt takes, as for a window's rows.
    if (*rows > 1) call.page_length = *rows - 1;
    call.security = *security;
    call.graphics = *ansi >= 1 ? 'Y' : 'N';
    call.minutes_left = *seconds / 60;
    // Line 21 is "KB" for a caller at the console, else the speed.
    const std::string speed = drop_line(lines, speed_line);
    call.local = upper_copy(speed) == "KB";
    call.baud = call.local ? std::string() : speed;
    call.com_port = call.local ? 0 : 1;
    call.node = 1;
    return result;
}
