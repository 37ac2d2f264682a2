#include "bbs/door_sys.h"

#include <optional>
#include <string>

#include "core/text_utils.h"

namespace {

// Up to the page length; the lines after it are taken when they are there.
constexpr std::size_t door_sys_needed_lines = 21;
// These lines lie past the required 21, so each use has to cope with an empty text.
constexpr std::size_t expert_line = 22;
constexpr std::size_t record_line = 26;
constexpr std::size_t alias_line = 36;

}  // namespace

drop_read read_door_sys(std::string_view text) {
    drop_read result;
    drop_call& call = result.call;
    call.kind = hand_over::door_sys;
    auto lines = drop_file_lines(text);
    if (lines.size() < door_sys_needed_lines) {
        result.mistake = "DOOR.SYS has " + std::to_string(lines.size()) + " lines, not the 21 or more it needs";
        return result;
    }
    auto number = [&](std::size_t n, std::string_view what) {
        return drop_number(lines, n, "DOOR.SYS", what, result.mistake);
    };
    auto port = drop_com_port(drop_line(lines, 1));
    if (!port) {
        result.mistake = "DOOR.SYS line 1 is not a COM port: " + cut_text(drop_line(lines, 1), 20);
        return result;
    }
    auto node = number(4, "node");
    auto security = number(15, "security level");
    auto seconds = number(18, "seconds left");
    auto minutes = number(19, "minutes left");
    auto page_length = number(21, "page length");
    if (!result.mistake.empty()) return result;
    call.com_port = *port;
    call.local = *port == 0;
    call.baud = drop_line(lines, 2);
    call.node = *node;
    call.real_name = drop_line(lines, 10);
    call.city = drop_line(lines, 11);
    call.security = *security;
    // Minutes, unless only the seconds line is sound (a writer that leaves
    // the minutes line at 0).
    call.minutes_left = *minutes;
    if (*minutes <= 0 && *seconds >= 60) call.minutes_left = *seconds / 60;
    std::string graphics = upper_copy(drop_line(lines, 20));
    call.graphics = graphics == "GR" ? 'Y' : graphics == "7E" ? '7' : 'N';
    call.page_length = *page_length;
    call.page_length_unknown = 0;   // a DOOR.SYS page length of 0 has always meant no More prompts
    call.expert = upper_copy(drop_line(lines, expert_line)).starts_with("Y");
    if (auto record = whole_number(drop_line(lines, record_line)); record && *record > 0) call.user_number = *record;
    call.alias = drop_line(lines, alias_line);
    return result;
}
