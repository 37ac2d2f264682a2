/*
 * Hands the console to a command shell and takes it back afterwards. It opens the full window and
 * flushes pending output before the shell starts; on return it restores the directory, the caller
 * window and the line count, then asks for a redraw.
 */
#include "console/sysop_shell.h"

#include <string>

#include "bbs/caller_log.h"
#include "bbs/door_state.h"
#include "comm/serial_port.h"
#include "console/local_screen.h"
#include "console/pending_calls.h"
#include "display/output.h"
#include "dosio/fatal_error.h"
#include "input/line_input.h"
#include "platform/env.h"
#include "platform/terminal.h"

namespace {

// COMSPEC (taken at start-up), else SHELL, else /bin/sh.
std::string shell_program() {
    if (!door.comspec.empty()) return door.comspec;
    // An unset variable and an empty one both fall through to the next choice.
    if (auto comspec = env_get("COMSPEC"); comspec && !comspec->empty()) return *comspec;
    if (auto shell = env_get("SHELL"); shell && !shell->empty()) return *shell;
    return "/bin/sh";
}

}  // namespace

void sysop_shell() {
    full_window();
    clear_window();
    new_line();
    new_line();
    log_message("Sysop exited to DOS at @SYSTIME@", true);
    com_flush();
    local_write("\r\nType EXIT to return to " + door.door_name + "\r\n");
    console_flush();

    // The serial line stays open: the kernel keeps what the caller sends.
    terminal_run_program(shell_program());

    // The shell may have left another directory current, and relative file names depend on it.
    if (!door.start_dir.empty() && !console_pending::change_dir(door.start_dir)) runtime_io_error(3);

    caller_window();
    clear_window();
    output.line_count = 1;
    new_line();
    new_line();
    log_message("Sysop back from DOS at @SYSTIME@", true);
    new_line();
    request_redraw();
}
