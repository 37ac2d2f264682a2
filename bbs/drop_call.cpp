/*
 * Splits a text drop file into trimmed lines that readers pick by number, and chooses the name a
 * call goes by.
 */
#include "bbs/drop_call.h"

#include "core/text_utils.h"

namespace {
constexpr std::size_t line_capacity = 255;
constexpr char ctrl_z = 0x1A;
}  // namespace

// Blank lines are kept, or later line numbers would shift: "A", CR LF, CR LF, "B" gives "A", "",
// "B". A final line feed adds no extra line.
std::vector<std::string> drop_file_lines(std::string_view text) {
    if (auto end = text.find(ctrl_z); end != std::string_view::npos) text = text.substr(0, end);
    std::vector<std::string> lines;
    while (!text.empty()) {
        auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        std::string kept = cut_text(line, line_capacity);
        trim_left(kept);
        trim_right(kept);
        lines.push_back(std::move(kept));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

std::string drop_call_name(const drop_call& call) {
    return call.real_name.empty() ? call.alias : call.real_name;
}
