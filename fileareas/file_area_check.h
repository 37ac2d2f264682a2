// SPDX-License-Identifier: MIT
// The download security rules applied to a file a caller asks to see.
//
// The security file is a list of entries of four comma-separated fields
// (line ends separate fields too): directory (empty: any), file
// pattern (? and * allowed), security level, password ("FREE",
// "NOTIME" or empty: none). The first entry whose directory and
// pattern cover the file decides.
#pragma once
#include <cstdint>
#include <string_view>

inline constexpr std::string_view refusal_text = "Insufficient Download Security for";

// True when the caller may have the file. A security file that cannot be
// opened ends the program (code 701).
bool file_area_check(std::string_view path, std::string_view security_file);
// Enforces one entry: the caller's level, then the password, asked with dots
// for echo. A refusal is shown and logged with the shown name; what the
// caller typed is never shown, logged or traced.
bool area_password_check(std::string_view shown_name, std::int16_t level, std::string_view password,
                         std::string_view refusal);
// A DISP request's file checked against the board's download security file
// (PCBOARD.DAT's); start-up hands it to the display files.
bool disp_file_check(std::string_view path);
