// SPDX-License-Identifier: MIT
// What the door installs before anything else: Ctrl-C and Ctrl-\ ignored,
// SIGHUP/SIGTERM as a lost carrier, uncaught exceptions and fatal signals
// through the fatal road.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

inline constexpr std::size_t fault_text_capacity = 384;
inline constexpr std::size_t fault_path_capacity = 1024;

struct handlers_state {
    bool installed = false;
    std::terminate_handler saved_terminate = nullptr;   // put back by exit_handler
    // How a fatal signal ends the process; nullptr is _exit. Tests make it
    // throw, as the fake process_exit does.
    void (*fault_exit)(int code) = nullptr;
    // Prepared outside the signal handler, which may only copy and write.
    std::array<char, fault_text_capacity> fault_head{};   // " (node) caller in door version"
    std::size_t fault_head_length = 0;
    std::array<char, fault_path_capacity> error_path{};   // "$door.err" as a Linux path, NUL-ended
    long utc_offset_seconds = 0;                          // local time = UTC + this
};
inline handlers_state g_handlers;
// Puts back the terminate handler that install_handlers replaced.
void handlers_reset();

void install_handlers();
// The terminate handler: an exception that reached the top. It first puts
// the saved handler back, then takes the fatal road.
[[noreturn]] void exit_handler();
// The signal hook: SIGHUP/SIGTERM end the call as a lost carrier does.
void door_on_hangup();
// From the signal handler of SIGSEGV and the like: only async-signal-safe
// work: a prepared "$door.err" entry written with write(2), then exit 99.
void fault_signal(int signal_number);
// Prepares the head of the entry fault_signal writes (node, caller, door and
// version as they are now). install_handlers makes a first one; call again
// once the caller and the door name are known.
void fault_report_prepare();

// "Runtime error: <code> PC=SSSS:OOOO", the address's high and low 16 bits
// as four upper-case hex digits each.
std::string runtime_error_text(int code, std::uint32_t address);
