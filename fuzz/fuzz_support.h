// SPDX-License-Identifier: MIT
// Shared by the fuzz targets: the door's modules back at start-up state
// between inputs, over the fake platform (the clock moves only in waits, so
// a 3-second retry pause or a 15-second fatal pause costs nothing).
#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Every module and fake reset; one temporary directory for the whole run
// (made current), emptied between inputs.
void fuzz_reset();
const std::filesystem::path& fuzz_dir();
void fuzz_write_file(std::string_view name, std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> fuzz_read_file(std::string_view name);
// A caller on the fake serial line with plenty of time (a PCBOARD.SYS image
// in memory, 1000 minutes left), the line open.
void fuzz_remote_caller();
// The caller types `keys`; once they are all read, the next wait finds the
// line hung up, so no prompt can wait for ever.
void fuzz_caller_types(std::string_view keys);
// Splits the input at the first occurrence of `mark` (the mark dropped);
// without it everything is the first part.
std::pair<std::string_view, std::string_view> fuzz_split(std::span<const std::uint8_t> input, std::string_view mark);
// Runs `body`; an exit through the fatal road (the fake process_exit throws)
// is an ordinary end of the input. Returns the exit code, or -1 without one.
int fuzz_run(void (*body)());
// Ends the fuzzer with a message when a property is broken (libFuzzer keeps
// the input as a crash).
[[noreturn]] void fuzz_fail(std::string_view what);
