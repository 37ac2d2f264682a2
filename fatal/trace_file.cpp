// SPDX-License-Identifier: MIT
#include "fatal/trace_file.h"

#include "bbs/door_state.h"
#include "core/file_layer.h"
#include "display/display_settings.h"
#include "fatal/fatal_error.h"
#include "platform/files.h"

namespace {

// The trace gives up its hold before a failure is reported, so that the
// report does not land in the file that just failed.
void trace_forget() {
    trace.trace_on = false;
    set_display_trace(false);
    trace_off();
    if (file_layer.trace_output == trace_write) trace_output_to_screen();
}

}  // namespace

void trace_file_reset() {
    if (trace.trace_file.mode != text_mode::closed) files_close(trace.trace_file.handle);
    trace = {};
    set_display_trace(false);
}

void trace_file_open() {
    if (trace.trace_on) return;
    assign_file(trace.trace_file, door.trace_file_name);
    // Every write lands at the end (other nodes may share the file), over an
    // end mark a DOS editor left there; a missing file is created.
    int fd = files_open_append(trace.trace_file.name, true);
    if (fd < 0) {
        dos_error_report("OPEN", static_cast<std::uint16_t>(-fd));
    } else {
        trace.trace_file.handle = fd;
        trace.trace_file.mode = text_mode::output;
    }
    trace.trace_on = fd >= 0;
    set_display_trace(trace.trace_on);
    if (trace.trace_on) trace_to(trace_write);
    else trace_off();
}

void trace_file_close() {
    if (!trace.trace_on) return;
    trace_forget();
    text_close(trace.trace_file);
}

bool trace_is_on() { return trace.trace_on; }

void trace_write(std::string_view text) {
    if (!trace.trace_on || text.empty()) return;
    std::int32_t wrote = files_append_write(trace.trace_file.handle, text.data(), static_cast<std::uint32_t>(text.size()));
    if (wrote == static_cast<std::int32_t>(text.size())) return;
    trace_forget();
    files_close(trace.trace_file.handle);
    trace.trace_file.handle = -1;
    trace.trace_file.mode = text_mode::closed;
    runtime_io_error(io_disk_write_error);
}
