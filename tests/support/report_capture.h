// SPDX-License-Identifier: MIT
// Catches what the file layer writes to the trace output and the standard
// output, in one string, from the call on.
#pragma once
#include <string>
#include <vector>

void capture_core_reports();
const std::string& captured_core_reports();
// The captured report lines (" DOS error [...") only.
std::vector<std::string> captured_dos_errors();
