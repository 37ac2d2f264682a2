// SPDX-License-Identifier: MIT
// The test process: exit throws, signals are delivered by the test.
#pragma once
#include <cstdint>
#include <string>

struct fake_exit {
    int code;
};

void fake_process_reset();
void fake_process_set_memory(std::uint32_t bytes);   // what process_memory_available says
bool fake_process_interrupts_ignored();
const std::string& fake_process_reported();
void fake_process_stderr_to_file();   // standard error is no terminal (a sysop's 2>>log)   // what process_report wrote
                                      // (standard error)
void fake_process_hangup();           // as SIGHUP would: calls on_hangup
void fake_process_fault(int signal_number);   // calls on_fault, without dying
