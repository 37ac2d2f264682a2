// SPDX-License-Identifier: MIT
#include "bbs/dropfiles/door32_sys.h"

#include <optional>
#include <string>

#include "core/text_utils.h"

namespace {

constexpr std::size_t door32_lines = 11;

}   // namespace

drop_read read_door32_sys(std::string_view text) {
    drop_text in = open_drop_text(hand_over::door32_sys, text, "DOOR32.SYS", door32_lines, "11");
    if (!in.result.mistake.empty()) return in.result;
    drop_call& call = in.result.call;
    auto comm_type = in.number(1, "comm type");
    auto handle = in.number(2, "handle");
    auto record = in.number(5, "user record");
    auto security = in.number(8, "security level");
    auto minutes = in.number(9, "minutes left");
    auto emulation = in.number(10, "emulation");
    auto node = in.number(11, "node");
    // One test covers the seven reads above; it has to come before the first of them is
    // dereferenced.
    if (!in.result.mistake.empty()) return in.result;
    if (*comm_type < 0 || *comm_type > 2) {
        in.result.mistake = "DOOR32.SYS line 1: comm type " + std::to_string(*comm_type) + " is not 0, 1 or 2";
        return in.result;
    }
    call.comm_type = *comm_type;
    // Type 0 is a caller at the console; choose_line then never turns the handle into a line.
    call.local = *comm_type == 0;
    call.handle = *handle;
    call.baud = in.line(3);
    call.user_number = *record;
    call.real_name = in.line(6);
    call.alias = in.line(7);
    call.security = *security;
    // Taken as written, like the node: check_call later refuses minutes outside 1 to 1440 and a
    // node outside 1 to 999.
    call.minutes_left = *minutes;
    // 2 (Avatar), 3 (RIP) and 4 (Max Graphics) callers get ANSI.
    call.graphics = *emulation >= 1 ? 'Y' : 'N';
    call.node = *node;
    return in.result;
}
