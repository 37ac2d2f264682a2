// SPDX-License-Identifier: MIT
// The process environment.
#pragma once
#include <optional>
#include <string>
#include <string_view>

// The variable's value; nullopt when it is not set.
std::optional<std::string> env_get(std::string_view name);
