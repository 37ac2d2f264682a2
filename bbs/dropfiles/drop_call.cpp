// SPDX-License-Identifier: MIT
#include "bbs/dropfiles/drop_call.h"

#include "core/text_utils.h"

namespace {
constexpr std::size_t line_capacity = 255;
constexpr char ctrl_z = 0x1A;
}   // namespace

std::vector<std::string> drop_file_lines(std::string_view text) {
    // A byte-order mark says UTF-8; the fields are read as they are.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    // Cutting before the split keeps what precedes a Ctrl-Z in mid-line as the last line.
    if (auto end = text.find(ctrl_z); end != std::string_view::npos) text = text.substr(0, end);
    std::vector<std::string> lines;
    // Blank lines inside the text are kept, so line numbers hold, but a final newline adds none:
    // "a\n\nb\n" gives "a", "" and "b".
    while (!text.empty()) {
        auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // The cut comes before the trims, so leading blanks count towards the 255.
        std::string kept = cut_text(line, line_capacity);
        trim_left(kept);
        trim_right(kept);
        make_caller_text(kept);   // a host's text: quoted in a report or kept as a name, never a control code
        lines.push_back(std::move(kept));
        // Without this break, npos + 1 would wrap to 0, nothing would be removed and the loop
        // would never end.
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

std::string drop_line(const std::vector<std::string>& lines, std::size_t n) {
    // Testing 0 first keeps n - 1 from wrapping round.
    if (n == 0 || n > lines.size()) return {};
    return lines[n - 1];
}

std::optional<std::int32_t> drop_number(const std::vector<std::string>& lines, std::size_t n, std::string_view file,
                                        std::string_view what, std::string& mistake) {
    std::string line = drop_line(lines, n);
    auto value = whole_number(line);
    // A later bad field still returns nullopt but leaves the first mistake standing, so a reader
    // can take several fields and check once.
    if (!value && mistake.empty())
        mistake = std::string(file) + " line " + std::to_string(n) + " (" + std::string(what) +
                  ") is not a number: " + cut_text(line, 20);
    return value;
}

drop_text open_drop_text(hand_over kind, std::string_view text, std::string_view file, std::size_t needed,
                         std::string_view wanted) {
    drop_text in{{}, drop_file_lines(text), file};
    in.result.call.kind = kind;
    // The lines are kept even when too few, and this mistake, set first, is not replaced by later
    // number() calls.
    if (in.lines.size() < needed)
        in.result.mistake = std::string(file) + " has " + std::to_string(in.lines.size()) + " lines, not " +
                            std::string(wanted);
    return in;
}

std::optional<int> drop_com_port(std::string text) {
    upper_in_place(text);
    if (!text.starts_with("COM")) return std::nullopt;
    std::string digits = text.substr(3);
    if (!digits.empty() && digits.back() == ':') digits.pop_back();
    auto port = whole_number(digits);
    // "com8:" becomes "8" and passes; "COM9" is refused.
    if (!port || *port < 0 || *port > 8) return std::nullopt;
    return *port;
}

std::string drop_call_name(const drop_call& call) { return call.real_name.empty() ? call.alias : call.real_name; }

void make_caller_texts(drop_call& call) {
    // Pointers let each text be changed in place; a new text field must be listed here too.
    for (std::string* text : {&call.baud, &call.real_name, &call.alias, &call.city}) make_caller_text(*text);
}
