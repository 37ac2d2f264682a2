// SPDX-License-Identifier: MIT
// The fatal road: an entry in "$door.err", the message to caller, console
// and caller log, the line and the trace closed, a pause, exit code 99.
#include "fatal/fatal_error.h"
#include "fatal/fatal_reactions.h"

#include <new>
#include <stdexcept>
#include <string>

#include "bbs/state/door_state.h"
#include "comm/serial_port.h"
#include "core/call.h"
#include "core/file_layer.h"
#include "core/text_utils.h"
#include "core/waits.h"
#include "display/macros.h"
#include "display/output.h"
#include "fatal/sysop_lines.h"
#include "input/key_input.h"
#include "platform/fault_writer.h"
#include "platform/files.h"
#include "platform/process.h"
#include "screen/local_keyboard.h"
#include "screen/local_screen.h"

namespace {

constexpr std::size_t message_capacity = 255;
constexpr std::size_t report_capacity = 128;
constexpr int pause_passes = 150;
constexpr std::uint32_t pause_pass_ms = 100;

// Run-time error numbers for exceptions, after the codes DOS programs used.
constexpr int runtime_range_error = 201;
constexpr int runtime_out_of_memory = 203;
constexpr int runtime_unhandled_exception = 217;

enum road_step : std::uint8_t { none, reporting, port_closing, trace_closing, pausing };

std::string head_line() {
    std::string head = "@SYSDATE@ @SYSTIME@ ";
    head += report_who();
    head = cut_text(head, message_capacity);
    expand_macros(head);
    return head;
}

// The node's number, or nothing while it is not known (before PCBOARD.DAT
// or the drop file is read). A drop file's node is known before the board's
// settings make $NODE$ a value.
std::string node_shown() {
    std::string node = "$NODE$";
    expand_macros(node);
    if (node != "$NODE$") return node;
    node = fatal_board_node();
    trim_right(node);
    return node;
}

// Both lines in one write at the end of the file (over a Ctrl-Z left by a
// DOS editor), so an entry of another node goes before or after, not into
// it. Straight to the file seam: a failure here is skipped without the
// file layer's report and pause.
void append_error_file(const std::string& head, const std::string& message) {
    std::string entry = head + "\r\n " + message + "\r\n";
    (void)files_append(error_file_name, entry.data(), static_cast<std::uint32_t>(entry.size()));
}

// On the road no limit is checked any more: output that stands still (a
// caller holding it with Ctrl-S) is given up, so the road always ends.
bool road_drain_guard(std::uint32_t, std::uint32_t still_ms) { return still_ms >= stalled_output_ms; }

// A second failure on the road: what is still open is closed without any
// more output, and the exit code stays 99.
[[noreturn]] void end_road_again() {
    if (g_fatal.step < port_closing) {
        g_fatal.step = port_closing;
        com_close();
    }
    if (g_fatal.step < trace_closing) {
        g_fatal.step = trace_closing;
        trace_file_reset();
        trace_off();
        trace_output_to_screen();
    }
    process_exit(fatal_exit_code);
}

// The road with the message made: from here on it goes out as it stands.
[[noreturn]] void take_fatal_road(const std::string& message) {
    std::string head = head_line();
    append_error_file(head, message);

    new_line();
    local_report(head + "\r\n");
    fatal_log_plain(message);
    // Without a console the message above reached only the caller and the
    // log: the host's log (standard error) gets it too.
    if (!g_console.enabled) local_report(" " + message + "\r\n");
    local_write("\r\n");
    // The full screen is given back at the exit, and the report with it:
    // it is written again on the plain terminal.
    local_keep_after_close(head + "\r\n " + message + "\r\n");
    if (!g_fatal.sysop_line.empty()) sysop_line(g_fatal.sysop_line);
    if (!g_call.local_connect) display_line("Fatal Error!  Returning to system...");

    g_fatal.step = port_closing;
    com_close();
    g_fatal.step = trace_closing;
    trace_file_close();
    g_fatal.step = pausing;
    // Nobody can read a screen that is not there: without a console a host
    // gets its node back at once.
    if (g_console.enabled) fatal_wait();
    process_exit(fatal_exit_code);
}

// Whatever failed on the way, the road is taken once.
void start_road() {
    if (g_fatal.step != none) end_road_again();
    g_fatal.step = reporting;
    set_drain_guard(road_drain_guard);
}

}   // namespace

// Appended piece by piece: "(" + a temporary sets off a false -Wrestrict
// in GCC 12's optimised builds.
std::string report_who() {
    std::string who = "(";
    who += node_shown();
    who += ") @USER@ in ";
    who += g_door.door_name;
    who += ' ';
    who += g_door.kit_version;
    return who;
}

void error_file_entry(std::string_view message) { append_error_file(head_line(), std::string(message)); }

void fatal_error(std::string_view text) {
    start_road();
    std::string message = cut_text(text, message_capacity);
    expand_macros(message);
    take_fatal_road(message);
}

void fatal_plain_error(std::string_view text) {
    start_road();
    take_fatal_road(caller_text(cut_text(text, message_capacity)));
}

void report_error(std::string_view message) {
    // The beeps are the local screen's: a host's log gets none.
    if (g_console.enabled) g_file_layer.standard_output("\a\a\r\n");
    fatal_error("Error: " + cut_text(message, report_capacity));
}

void report_plain_error(std::string_view message) {
    if (g_console.enabled) g_file_layer.standard_output("\a\a\r\n");
    fatal_plain_error("Error: " + cut_text(message, report_capacity));
}

void runtime_io_error(int code) { fatal_error(runtime_error_text(code, code_offset(__builtin_return_address(0)))); }

void runtime_io_error_at(int code, std::string_view where) {
    fatal_error(runtime_error_text(code, code_offset(__builtin_return_address(0))) + " in " + std::string(where));
}

void fatal_from_exception() {
    int code = runtime_unhandled_exception;
    try {
        if (std::current_exception()) std::rethrow_exception(std::current_exception());
    } catch (const std::bad_alloc&) {
        code = runtime_out_of_memory;
    } catch (const std::out_of_range&) {
        code = runtime_range_error;
    } catch (const std::length_error&) {
        code = runtime_range_error;
    } catch (...) {}
    // The place of a throw is gone by the time it is caught.
    fatal_error(runtime_error_text(code, 0));
}

void fatal_wait() {
    local_write("(15 second delay) Press (Enter): \a\a");
    for (int pass = 0; pass < pause_passes; ++pass) {
        if (!local_key_pressed()) delay_ms(pause_pass_ms);
    }
}
