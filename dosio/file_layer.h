// The DOS file layer: handles, retries, one-line error reports.
#pragma once
#include <string_view>

bool dos_exists(std::string_view name);   // a directory counts as existing
