// Placeholder until the fatal road lands: enough for the rest to link.
#include "dosio/fatal_error.h"

#include <cstdio>
#include <string>

#include "platform/process.h"

void fatal_error(std::string_view message) {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
    process_exit(99);
}

void report_error(std::string_view message) {
    fatal_error(std::string("Error: ") + std::string(message));
}

void runtime_io_error(int code) {
    fatal_error("Runtime error: " + std::to_string(code));
}
