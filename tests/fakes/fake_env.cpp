// SPDX-License-Identifier: MIT
#include "tests/fakes/fake_env.h"

#include <map>
#include <string>

#include "platform/env.h"

namespace {
// Keeps a map of variables in memory that the test fills and env_get reads; one set to empty text
// is still found, an unset one gives nullopt.
std::map<std::string, std::string, std::less<>> variables;
}

void fake_env_reset() { variables.clear(); }
void fake_env_set(std::string_view name, std::string_view value) { variables[std::string(name)] = std::string(value); }
void fake_env_unset(std::string_view name) { variables.erase(std::string(name)); }

std::optional<std::string> env_get(std::string_view name) {
    // The std::less<> comparator lets find take the view without building a string.
    auto it = variables.find(name);
    if (it == variables.end()) return std::nullopt;
    return it->second;
}
