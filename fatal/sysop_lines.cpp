// SPDX-License-Identifier: MIT
#include "fatal/sysop_lines.h"

#include <cerrno>

#include "bbs/state/door_state.h"
#include "core/paths.h"
#include "core/text_utils.h"
#include "fatal/error_reports.h"
#include "fatal/fatal_error.h"
#include "platform/files.h"
#include "platform/process.h"
#include "screen/local_screen.h"

namespace {

// PCBoard's files are named by joining the command line's directory and
// upper-casing the whole: the directory goes back to the sysop's spelling,
// so a missing one is shown as it was typed.
std::string as_typed(std::string_view name) {
    if (g_door.pcb_dir.empty()) return std::string(name);
    std::string joined = path_join(g_door.pcb_dir, "");
    if (joined.size() < 2 || !name.starts_with(joined)) return std::string(name);
    std::string typed = g_door.pcb_dir;
    if (typed.back() != '\\' && typed.back() != '/') typed += '\\';
    return typed + std::string(name.substr(joined.size()));
}

// The line quotes paths and words the door did not write: no control byte
// of theirs reaches a terminal or a log.
std::string named(std::string_view text) {
    std::string line = caller_text(text);
    return g_door.program_name.empty() ? line : caller_text(g_door.program_name) + ": " + line;
}

bool relative(std::string_view name) {
    return !name.starts_with('/') && !name.starts_with('\\') && name.find(':') == std::string_view::npos;
}

}   // namespace

std::string sysop_path(std::string_view name) {
    std::string typed = as_typed(name);
    files_path resolved = files_resolve(typed);
    std::string path = resolved.error != 0 || resolved.path.empty() ? typed : resolved.path;
    while (path.starts_with("./")) path.erase(0, 2);
    if (!path.starts_with('/')) path = files_current_dir() + "/" + path;
    return path;
}

std::string sysop_file_text(std::string_view action, std::string_view name, int errno_value, std::string_view hint) {
    std::string path = sysop_path(name);
    std::size_t slash = path.rfind('/');
    std::string directory = slash == 0 ? "/" : path.substr(0, slash);
    std::string text = std::string(action) + " " + path.substr(slash + 1) + " in " + directory + ": ";
    // Without a system error the hint is the reason.
    if (errno_value == 0) return text + (hint.empty() ? std::string("reason not known") : std::string(hint));
    text += files_error_text(errno_value);
    if (!hint.empty()) text += " (" + std::string(hint) + ")";
    return text;
}

std::string file_hint(std::string_view action, std::string_view name, int errno_value, std::uint16_t code) {
    switch (errno_value) {
    case ENOENT:
    case ENOTDIR:
        if (code == open_code::pcboard_sys || code == open_code::pcboard_dat)
            return "is PCBOARD_DIR, the second word of the command line, PCBoard's directory?";
        if (relative(name)) return "is the door's directory the current directory?";
        return "is the path right?";
    case EISDIR: return "that is a directory: name the file";
    case ELOOP: return "a symbolic link on the way leads back to itself";
    case EACCES:
    case EPERM:
        if (action == "open") return "the user the door runs as may not read it: check its owner and permissions";
        if (action == "write") return "the user the door runs as may not write it: check its owner and permissions";
        return "the user the door runs as may not write in that directory: check its owner and permissions";
    case EROFS: return "the file system is mounted read-only";
    case ENOSPC: return "the disk is full";
    default: return {};
    }
}

void set_sysop_line(std::string_view text) { g_fatal.sysop_line = std::string(text); }

void sysop_line(std::string_view text) {
    std::string line = named(text) + "\r\n";
    local_report(line);
    local_keep_after_close(line);
    // A console on the terminal, standard error kept in a file: the line
    // is for the file too.
    if (g_console.enabled && !process_stderr_is_terminal()) process_report(log_text(line));
}

void sysop_note(std::string_view text) {
    sysop_line(text);
    error_file_entry(named(text));
}
