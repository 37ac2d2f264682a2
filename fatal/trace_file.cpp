// SPDX-License-Identifier: MIT
#include "fatal/trace_file.h"

#include "bbs/state/door_state.h"
#include "core/file_layer.h"
#include "display/display_settings.h"
#include "fatal/fatal_error.h"
#include "platform/files.h"

namespace {

// The trace gives up its hold before a failure is reported, so that the
// report does not land in the file that just failed.
void trace_forget() {
    g_trace.trace_on = false;
    set_display_trace(false);
    trace_off();
    if (g_file_layer.trace_output == trace_write) trace_output_to_screen();
}

}   // namespace

void trace_file_reset() {
    if (g_trace.trace_file.mode != text_mode::closed) files_close(g_trace.trace_file.handle);
    g_trace = {};
    set_display_trace(false);
}

void trace_file_open() {
    if (g_trace.trace_on) return;
    assign_file(g_trace.trace_file, g_door.trace_file_name);
    // Every write lands at the end (other nodes may share the file), over an
    // end mark a DOS editor left there; a missing file is created.
    int fd = files_open_append(g_trace.trace_file.name, true);
    if (fd < 0) {
        dos_error_report("OPEN", static_cast<std::uint16_t>(-fd));
    } else {
        g_trace.trace_file.handle = fd;
        g_trace.trace_file.mode = text_mode::output;
    }
    g_trace.trace_on = fd >= 0;
    set_display_trace(g_trace.trace_on);
    if (g_trace.trace_on) trace_to(trace_write);
    else trace_off();
}

void trace_file_close() {
    if (!g_trace.trace_on) return;
    trace_forget();
    text_close(g_trace.trace_file);
}

bool trace_is_on() { return g_trace.trace_on; }

void trace_write(std::string_view text) {
    if (!g_trace.trace_on || text.empty()) return;
    std::int32_t wrote = files_append_write(g_trace.trace_file.handle, text.data(),
                                            static_cast<std::uint32_t>(text.size()));
    if (wrote == static_cast<std::int32_t>(text.size())) return;
    trace_forget();
    files_close(g_trace.trace_file.handle);
    g_trace.trace_file.handle = -1;
    g_trace.trace_file.mode = text_mode::closed;
    runtime_io_error(io_disk_write_error);
}
