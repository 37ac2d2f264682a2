// SPDX-License-Identifier: MIT
#include "core/paths.h"

#include "core/text_utils.h"

namespace {

// Joins and splits DOS paths and matches file names against wildcards. The path functions build
// their result at full length and cut it last, to 50 characters. wildcard_match settles two
// special patterns itself, then prepares pattern and name for match_from, which relies on the name
// ending in a space.
constexpr std::size_t path_capacity = 50;
constexpr std::size_t wildcard_capacity = 13;

// The matcher: p and q are positions in the pattern and in the name, whose
// last character is the space that marks its end.
bool match_from(const std::string& pattern, std::size_t p, const std::string& name, std::size_t q) {
    const std::size_t end_space = name.size() - 1;
    for (;;) {
        if (q >= name.size()) return false;
        if (p >= pattern.size()) return q == end_space;
        if (pattern[p] == name[q]) {
            ++p;
            ++q;
            continue;
        }
        if (q == end_space) return false;
        if (pattern[p] == '?') {
            ++p;
            ++q;
            continue;
        }
        if (pattern[p] != '*') return false;
        if (p + 1 == pattern.size()) return true;
        ++p;
        // Each possible length for the star is tried, starting with none. A*T against ATT first
        // pairs T with the second letter and fails with a letter left over, then succeeds with the
        // third.
        for (std::size_t r = q; r < end_space; ++r) {
            if (match_from(pattern, p, name, r)) return true;
        }
        return false;
    }
}

}   // namespace

std::string path_join(std::string_view directory, std::string_view name) {
    std::string result(directory);
    if (result.empty() || result.back() != '\\') result += '\\';
    result += name;
    upper_in_place(result);
    return cut_text(result, path_capacity);
}

std::string path_join3(std::string_view a, std::string_view b, std::string_view c) {
    std::string result = std::string(a) + std::string(b) + std::string(c);
    upper_in_place(result);
    return cut_text(result, path_capacity);
}

std::string directory_part(std::string_view path) {
    auto at = path.find_last_of("\\:");
    if (at == std::string_view::npos) return {};
    std::string directory(path.substr(0, at + 1));
    // path_join puts the backslash back, so C:\FILE gives C: here and joins again as C:\FILE.
    if (directory.back() == '\\') directory.pop_back();
    return cut_text(directory, path_capacity);
}

std::string file_name_part(std::string_view path) {
    std::string copy(path);
    for (char& c : copy) {
        if (c == '/') c = '\\';
    }
    // Slashes are already turned, so /DIR/A.TXT passes by its leading backslash and gives A.TXT.
    // DIR\A.TXT has neither a drive nor a leading backslash and is returned whole.
    bool dos_like = !copy.empty() && static_cast<unsigned char>(copy[0]) >= 'A' &&
                    (copy.size() <= 2 || copy[1] == ':' || copy[0] == '\\');
    if (!dos_like) return cut_text(path, path_capacity);
    auto at = copy.find_last_of("\\:");
    return cut_text(at == std::string::npos ? copy : copy.substr(at + 1), path_capacity);
}

bool wildcard_match(std::string_view pattern, std::string_view name) {
    if (!pattern.empty() && pattern[0] == '*') {
        if (pattern == "*.*") return true;
        if (pattern == "*.") {
            auto dot = name.find('.');
            // A dot past the ninth character counts as no extension. With an earlier dot the
            // matcher decides: README. fits, README.TXT does not.
            if (dot == std::string_view::npos || dot + 1 > 9) return true;
        }
    }
    std::string work_pattern = cut_text(pattern, wildcard_capacity);
    std::string work_name = cut_text(name, 12);
    // The added space also keeps an empty name from reaching match_from, where size() - 1 would
    // wrap.
    if (work_name.empty() || work_name.back() != ' ') work_name += ' ';
    upper_in_place(work_name);
    return match_from(work_pattern, 0, work_name, 0);
}
