// SPDX-License-Identifier: MIT
#include "fatal/handlers.h"

#include <signal.h>

#include <algorithm>
#include <cstring>

#include "bbs/state/door_state.h"
#include "comm/serial_port.h"
#include "core/call.h"
#include "core/text_utils.h"
#include "display/macros.h"
#include "fatal/fatal_error.h"
#include "platform/fault_writer.h"
#include "platform/files.h"
#include "platform/process.h"

namespace {

// Run-time error numbers of the faults a signal stands for.
constexpr int runtime_division_by_zero = 200;
constexpr int runtime_general_fault = 216;
constexpr int runtime_aborted = 217;

int fault_code(int signal_number) {
    switch (signal_number) {
    case SIGFPE: return runtime_division_by_zero;
    case SIGABRT: return runtime_aborted;
    default: return runtime_general_fault;
    }
}

void prepare_error_path() {
    files_path resolved = files_resolve(error_file_name);
    std::string path = resolved.error < 0 || resolved.path.empty() ? std::string(error_file_name) : resolved.path;
    // The process may be elsewhere when it faults (a sysop shell changes
    // directory), but the entry belongs where the door started.
    if (path.front() != '/') path = files_current_dir() + "/" + path;
    auto& buffer = g_handlers.error_path;
    std::size_t length = std::min(path.size(), buffer.size() - 1);
    std::memcpy(buffer.data(), path.data(), length);
    buffer[length] = '\0';
}

}   // namespace

// Runs in the signal handler: flags only. The line reads as hung up at once,
// so no flush or throttle keeps waiting for a caller who has gone.
void door_on_hangup() {
    g_call_hangup_signal = 1;
    com_host_hangup();
}

void handlers_reset() {
    if (g_handlers.installed) std::set_terminate(g_handlers.saved_terminate);
    g_handlers = {};
}

void install_handlers() {
    process_ignore_interrupts();
    if (!g_handlers.installed) g_handlers.saved_terminate = std::set_terminate(exit_handler);
    g_handlers.installed = true;
    process_on_signals(door_on_hangup, fault_signal);
    fault_report_prepare();
}

void exit_handler() {
    std::set_terminate(g_handlers.saved_terminate);
    g_handlers.installed = false;
    fatal_from_exception();
}

void fault_report_prepare() {
    std::string head = " ";
    head += report_who();
    expand_macros(head);
    std::size_t length = std::min(head.size(), g_handlers.fault_head.size());
    std::memcpy(g_handlers.fault_head.data(), head.data(), length);
    g_handlers.fault_head_length = length;
    g_handlers.utc_offset_seconds = fault_utc_offset();
    prepare_error_path();
}

void fault_signal(int signal_number) {
    char buffer[fault_text_capacity + 96];
    fixed_text entry{buffer, sizeof buffer};
    fault_add_local_time(entry, g_handlers.utc_offset_seconds);
    entry.add(g_handlers.fault_head.data(), g_handlers.fault_head_length);
    entry.add("\r\n Runtime error: ");
    entry.add_digits(static_cast<unsigned>(fault_code(signal_number)), 1);
    // A signal handler is not told where the fault was.
    entry.add(" PC=0000:0000\r\n");
    if (g_handlers.error_path[0] != '\0') fault_append(g_handlers.error_path.data(), buffer, entry.length);
    if (g_handlers.fault_exit != nullptr) g_handlers.fault_exit(fatal_exit_code);
    fault_exit_now(fatal_exit_code);
}

// Address 0x0001A2B3 gives "PC=0001:A2B3".
std::string runtime_error_text(int code, std::uint32_t address) {
    return "Runtime error: " + std::to_string(code) + " PC=" + hex_text(address >> 16) + ":" +
           hex_text(address & 0xFFFFu);
}
