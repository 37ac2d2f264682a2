// SPDX-License-Identifier: MIT
#include "fileareas/file_area_check.h"

#include <algorithm>
#include <string>

#include "bbs/records/pcboard_dat.h"
#include "bbs/services/caller_log.h"
#include "bbs/state/door_state.h"
#include "core/call.h"
#include "core/readbas.h"
#include "core/text_utils.h"
#include "display/display_files.h"
#include "display/message_params.h"
#include "display/more_prompt.h"
#include "display/output.h"
#include "fatal/error_reports.h"
#include "input/line_editor.h"
#include "input/line_input.h"

namespace {

// Decides whether the caller may have a file. The path is split into directory and name, the
// security file's entries are read in order, and the first that matches both settles the answer by
// security level and then password. A file that no entry matches is allowed.
constexpr std::size_t path_capacity = 128;
constexpr std::size_t security_name_capacity = 50;
constexpr int password_length = 20;

struct security_entry {
    std::string directory;
    std::string file_pattern;
    std::int16_t level = 0;
    std::string password;
};

// The path's directory (no trailing "\") and name, upper-cased, with "/"
// read as "\" so that Linux paths split the same way.
struct split_path {
    std::string directory;
    std::string name;
};

// "/srv/files/a.zip" gives "\SRV\FILES" and "A.ZIP"; "c:a.zip" keeps the colon and gives "C:" and
// "A.ZIP".
split_path split(std::string_view path) {
    std::string copy(path);
    std::replace(copy.begin(), copy.end(), '/', '\\');
    upper_in_place(copy);
    auto at = copy.find_last_of("\\:");
    if (at == std::string::npos) return {"", copy};
    split_path parts{copy.substr(0, at + 1), copy.substr(at + 1)};
    if (parts.directory.back() == '\\') parts.directory.pop_back();
    return parts;
}

// The four reads must follow the order of the fields in the file. FREE and NOTIME in the password
// field leave the password empty, so no prompt follows.
security_entry read_entry() {
    security_entry entry;
    getpath(entry.directory);
    getpath(entry.file_pattern);
    getfield_int(entry.level);
    getpath(entry.password);
    std::replace(entry.directory.begin(), entry.directory.end(), '/', '\\');
    if (entry.password == "FREE" || entry.password == "NOTIME") entry.password.clear();
    return entry;
}

// The answer leaves memory as soon as it has been compared.
void forget(std::string& answer) {
    // clear() alone would only reset the length and leave the characters in the buffer.
    std::fill(answer.begin(), answer.end(), '\0');
    answer.clear();
}

}   // namespace

bool disp_file_check(std::string_view path) { return file_area_check(path, g_pcbdat.download_security_path); }

bool file_area_check(std::string_view path, std::string_view security_file) {
    std::string security_name = cut_text(security_file, security_name_capacity);
    split_path file = split(cut_text(path, path_capacity));
    openfile(security_name);
    if (!g_readbas.ok) open_failed(open_code::download_security, security_name);
    while (!endfile()) {
        security_entry entry = read_entry();
        // An entry without a directory applies to files in every directory.
        if (!entry.directory.empty() && entry.directory != file.directory) continue;
        std::string shown = entry.file_pattern.empty() || entry.file_pattern == "*.*" ? file.name : entry.file_pattern;
        if (wildcard_match(entry.file_pattern, file.name)) {
            // The entry is already a copy, so the file need not stay open while the caller types.
            closefile();
            return area_password_check(shown, entry.level, entry.password, refusal_text);
        }
    }
    closefile();
    return true;
}

bool area_password_check(std::string_view shown_name, std::int16_t level, std::string_view password,
                         std::string_view refusal) {
    // The level is tested first, so a caller below it is never asked for the password: level 20
    // refuses 19 and lets 20 through.
    if (g_door.security_level < level) {
        set_message_text(3, shown_name);
        log_message(std::string(refusal) + " ($3$)", true);
        pause_unless_expert();
        return false;
    }
    if (password.empty()) return true;

    set_message_text(3, shown_name);
    display_text("$YELLOW$Enter password for ($3$) access: ");
    std::string answer;
    edit_line(answer, password_length, false, false);
    new_line();
    // No answer or a lost call refuses without logging an incorrect password.
    if (answer.empty() || g_call.dropped) {
        forget(answer);
        return false;
    }
    // Only the answer is upper-cased, so the password passed in must already be in upper case to
    // match.
    upper_in_place(answer);
    bool passed = answer == password;
    forget(answer);
    if (passed) return true;
    set_message_text(4, shown_name);
    log_message("Incorrect password given for ($4$)", true);
    pause_unless_expert();
    return false;
}
