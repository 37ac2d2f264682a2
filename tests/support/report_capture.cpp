// SPDX-License-Identifier: MIT
#include "tests/support/report_capture.h"

#include <sstream>

#include "core/file_layer.h"

namespace {

// Both outputs of the file layer go to one sink that appends to this string, so their texts stay
// in the order written.
std::string captured;

void capture_sink(std::string_view text) { captured += text; }

}   // namespace

void capture_core_reports() {
    captured.clear();
    g_file_layer.trace_output = capture_sink;
    g_file_layer.standard_output = capture_sink;
}

const std::string& captured_core_reports() { return captured; }

std::vector<std::string> captured_dos_errors() {
    std::vector<std::string> lines;
    std::istringstream in(captured);
    std::string line;
    while (std::getline(in, line)) {
        // getline removes the line feed but leaves a carriage return before it.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind(" DOS error [", 0) == 0) lines.push_back(line);
    }
    return lines;
}
