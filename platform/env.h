// The process environment.
#pragma once
#include <optional>
#include <string>
#include <string_view>

std::optional<std::string> env_get(std::string_view name);
