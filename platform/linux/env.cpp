// SPDX-License-Identifier: MIT
#include "platform/env.h"

#include <cstdlib>

// Copies the view because getenv needs a NUL-ended name; a variable set to nothing gives an empty
// string.
std::optional<std::string> env_get(std::string_view name) {
    std::string key(name);
    const char* value = std::getenv(key.c_str());
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}
