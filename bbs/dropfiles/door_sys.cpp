// SPDX-License-Identifier: MIT
#include "bbs/dropfiles/door_sys.h"

#include <optional>
#include <string>

#include "core/text_utils.h"

namespace {

// Up to the page length; the lines after it are taken when they are there.
constexpr std::size_t door_sys_needed_lines = 21;
constexpr std::size_t expert_line = 22;
constexpr std::size_t record_line = 26;
constexpr std::size_t alias_line = 36;

}   // namespace

drop_read read_door_sys(std::string_view text) {
    drop_text in = open_drop_text(hand_over::door_sys, text, "DOOR.SYS", door_sys_needed_lines,
                                  "the 21 or more it needs");
    if (!in.result.mistake.empty()) return in.result;
    drop_call& call = in.result.call;
    auto port = drop_com_port(in.line(1));
    if (!port) {
        in.result.mistake = "DOOR.SYS line 1 is not a COM port: " + cut_text(in.line(1), 20);
        return in.result;
    }
    auto node = in.number(4, "node");
    auto security = in.number(15, "security level");
    auto seconds = in.number(18, "seconds left");
    auto minutes = in.number(19, "minutes left");
    auto page_length = in.number(21, "page length");
    if (!in.result.mistake.empty()) return in.result;
    call.com_port = *port;
    call.local = *port == 0;
    call.baud = in.line(2);
    call.node = *node;
    call.real_name = in.line(10);
    call.city = in.line(11);
    call.security = *security;
    // Minutes, unless only the seconds line is sound (a writer that leaves
    // the minutes line at 0).
    call.minutes_left = *minutes;
    if (*minutes <= 0 && *seconds >= 60) call.minutes_left = *seconds / 60;
    std::string graphics = upper_copy(in.line(20));
    call.graphics = graphics == "GR" ? 'Y' : graphics == "7E" ? '7' : 'N';
    call.page_length = *page_length;
    call.page_length_unknown = 0;   // a DOOR.SYS page length of 0 has always meant no More prompts
    call.expert = upper_copy(in.line(expert_line)).starts_with("Y");
    if (auto record = whole_number(in.line(record_line)); record && *record > 0) call.user_number = *record;
    call.alias = in.line(alias_line);
    return in.result;
}
