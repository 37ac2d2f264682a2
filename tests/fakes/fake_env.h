// SPDX-License-Identifier: MIT
// The test environment: empty after every reset; tests set what they need.
#pragma once
#include <string_view>

void fake_env_reset();
void fake_env_set(std::string_view name, std::string_view value);
void fake_env_unset(std::string_view name);
