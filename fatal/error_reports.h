// SPDX-License-Identifier: MIT
// Wrappers over the file layer for the operations that must succeed: a
// failure ends the program through report_error with a fixed text whose
// message parameters carry the file name and the numbers.
#pragma once
#include <cstdint>
#include <string_view>

// open_failed codes, the number shown in "[...] Can't open: ".
namespace open_code {
inline constexpr std::uint16_t record_read = 9999;
inline constexpr std::uint16_t record_write = 9998;
inline constexpr std::uint16_t pcboard_sys = 9990;
inline constexpr std::uint16_t pcboard_sys_rewrite = 112;
inline constexpr std::uint16_t pcboard_dat = 108;
inline constexpr std::uint16_t config_file = 10000;
inline constexpr std::uint16_t download_security = 701;
}   // namespace open_code

// "[code] Can't open: " + the file layer's current name (dos_name).
[[noreturn]] void open_failed(std::uint16_t code);
// The same for a name the caller knows better (a file opened through the
// buffered reader or the text driver).
[[noreturn]] void open_failed(std::uint16_t code, std::string_view name);
// The same with the system's reason known (an errno value), for the sysop's
// line beside the report (fatal/sysop_lines.h).
[[noreturn]] void open_failed(std::uint16_t code, std::string_view name, int reason);
