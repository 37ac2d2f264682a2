// SPDX-License-Identifier: MIT
#include "sysop/sysop_shell.h"

#include <string>

#include "bbs/services/caller_log.h"
#include "bbs/state/door_state.h"
#include "comm/serial_port.h"
#include "display/output.h"
#include "fatal/fatal_error.h"
#include "input/line_input.h"
#include "platform/env.h"
#include "platform/files.h"
#include "platform/terminal.h"
#include "screen/local_screen.h"
#include "screen/video_memory.h"

namespace {

// COMSPEC, else SHELL, else /bin/sh. COMSPEC is read whole here: the copy
// taken at start-up is cut to 50 characters, and a cut path names some
// other program or none.
std::string shell_program() {
    if (auto comspec = env_get("COMSPEC"); comspec && !comspec->empty()) return *comspec;
    if (!g_door.comspec.empty()) return g_door.comspec;
    if (auto shell = env_get("SHELL"); shell && !shell->empty()) return *shell;
    return "/bin/sh";
}

}   // namespace

void sysop_shell() {
    full_window();
    clear_window();
    new_line();
    new_line();
    log_message("Sysop exited to DOS at @SYSTIME@", true);
    com_flush();
    std::string hint = "\r\nType EXIT to return to " + g_door.door_name + "\r\n";
    local_write(hint);
    console_flush();

    // The serial line stays open: the kernel keeps what the caller sends.
    std::string program = shell_program();
    bool started = terminal_run_program(program, hint) >= 0;
    video_touch_all();   // the shell wrote over the whole screen

    // A child cannot change our directory, but a directory removed or
    // renamed meanwhile leaves nothing to carry on in.
    if (!g_door.start_dir.empty() && files_change_dir(g_door.start_dir) != 0) runtime_io_error(3);

    caller_window();
    clear_window();
    paging_restart();
    new_line();
    new_line();
    log_message("Sysop back from DOS at @SYSTIME@", true);
    new_line();
    // The sysop alone learns why the shell never came up.
    if (!started) local_write("Cannot run " + program + "\r\n");
    request_redraw();
    if (g_console.enabled) console_flush();
}
