/*
 * Reads the text of a DOOR32.SYS drop file into a drop_call, or gives back a mistake that says
 * which part is unusable. The text is split into lines first, then the numeric lines are converted
 * together, and the call's fields are filled only when all of them are numbers. Lines after the
 * eleventh are ignored.
 */
#include "bbs/door32_sys.h"

#include <optional>
#include <string>

#include "core/text_utils.h"

namespace {

constexpr std::size_t door32_lines = 11;

}  // namespace

drop_read read_door32_sys(std::string_view text) {
    drop_read result;
    drop_call& call = result.call;
    call.kind = hand_over::door32_sys;
    auto lines = drop_file_lines(text);
    if (lines.size() < door32_lines) {
        result.mistake = "DOOR32.SYS has " + std::to_string(lines.size()) + " lines, not 11";
        return result;
    }
    // Line numbers count from 1, as in the messages. Each call shares result.mistake, so the first
    // bad line is the one reported.
    auto number = [&](std::size_t n, std::string_view what) {
        return drop_number(lines, n, "DOOR32.SYS", what, result.mistake);
    };
    auto comm_type = number(1, "comm type");
    auto handle = number(2, "handle");
    auto record = number(5, "user record");
    auto security = number(8, "security level");
    auto minutes = number(9, "minutes left");
    auto emulation = number(10, "emulation");
    auto node = number(11, "node");
    // A number that is missing has left a mistake by now, so every optional read below holds a
    // value.
    if (!result.mistake.empty()) return result;
    if (*comm_type < 0 || *comm_type > 2) {
        result.mistake = "DOOR32.SYS line 1: comm type " + std::to_string(*comm_type) + " is not 0, 1 or 2";
        return result;
    }
    call.comm_type = *comm_type;
    // Comm type 0 is the local one; 1 and 2 mean a caller on a line.
    call.local = *comm_type == 0;
    call.handle = *handle;
    call.baud = drop_line(lines, 3);
    call.user_number = *record;
    call.real_name = drop_line(lines, 6);
    call.alias = drop_line(lines, 7);
    call.security = *security;
    call.minutes_left = *minutes;
    // 2 (Avatar), 3 (RIP) and 4 (Max Graphics) callers get ANSI.
    call.graphics = *emulation >= 1 ? 'Y' : 'N';
    call.node = *node;
    return result;
}
