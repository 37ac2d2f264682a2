#pragma once
#include <string_view>
// The display file of that name in its ordinary mode, the caller's variant of
// it; a missing file shows nothing.
void show_display_file(std::string_view name);
