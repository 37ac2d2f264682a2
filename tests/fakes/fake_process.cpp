// SPDX-License-Identifier: MIT
#include "tests/fakes/fake_process.h"

#include "platform/process.h"

namespace {

// Stands in for the process: it records what the program asks for and hands back values the test
// has set. Handlers given to process_on_signals are kept here, and fake_process_hangup and
// fake_process_fault run them as ordinary calls.
struct fake_process_state {
    std::uint32_t memory = 64u * 1024u * 1024u;
    bool interrupts_ignored = false;
    std::string reported;
    bool stderr_is_terminal = true;
    void (*on_hangup)() = nullptr;
    void (*on_fault)(int) = nullptr;
};
fake_process_state fake_process;

}   // namespace

// Forgets the handlers too, so they have to be installed again before a test delivers a signal.
void fake_process_reset() { fake_process = {}; }
void fake_process_set_memory(std::uint32_t bytes) { fake_process.memory = bytes; }
bool fake_process_interrupts_ignored() { return fake_process.interrupts_ignored; }
void fake_process_hangup() {
    if (fake_process.on_hangup != nullptr) fake_process.on_hangup();
}
void fake_process_fault(int signal_number) {
    if (fake_process.on_fault != nullptr) fake_process.on_fault(signal_number);
}

// Throwing keeps the promise that nothing after the call runs, while the test can catch the code
// and go on.
void process_exit(int code) { throw fake_exit{code}; }
void process_ignore_interrupts() { fake_process.interrupts_ignored = true; }
void process_on_signals(void (*on_hangup)(), void (*on_fault)(int)) {
    fake_process.on_hangup = on_hangup;
    fake_process.on_fault = on_fault;
}
std::uint32_t process_memory_available() { return fake_process.memory; }
const std::string& fake_process_reported() { return fake_process.reported; }
// Collects the text of several reports until the next reset.
void process_report(std::string_view text) { fake_process.reported += text; }
void fake_process_stderr_to_file() { fake_process.stderr_is_terminal = false; }
bool process_stderr_is_terminal() { return fake_process.stderr_is_terminal; }
// The fake's standard error is nobody's line: what is named changes nothing.
void process_name_callers_line(std::string_view) {}
