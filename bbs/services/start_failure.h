// SPDX-License-Identifier: MIT
// A start that cannot go on: the fatal road with the report on the sysop's
// side only.
#pragma once
#include <string_view>

// The report on the sysop's side only (the console, else standard error),
// exit code 99, nothing of the host's written. Beside it the sysop's line
// (fatal/sysop_lines.h): `sysop` when given, else the report and where to
// look (the drop file, or docs/sysop.md).
[[noreturn]] void start_failure(std::string_view report, std::string_view sysop = {});
