// SPDX-License-Identifier: MIT
#include "tests/support/temp_dir.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

// Keeps one temporary directory at a time, its path held here and empty while there is none.
// Asking for another removes the old one, then makes and enters the next.
std::string current;

void remove_current() {
    if (current.empty()) return;
    std::error_code ignored;
    // Steps out first, so the process does not stand in a deleted directory.
    std::filesystem::current_path(std::filesystem::temp_directory_path(), ignored);
    std::filesystem::remove_all(current, ignored);
    current.clear();
}

}   // namespace

const std::string& temp_dir_fresh() {
    static bool registered = false;
    remove_current();
    std::string pattern = (std::filesystem::temp_directory_path() / "door_linux_XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    // mkdtemp writes the final name over the X's, so it needs a writable, terminated buffer.
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) == nullptr) std::abort();
    current = buffer.data();
    if (chdir(current.c_str()) != 0) std::abort();
    if (!registered) {
        std::atexit(remove_current);
        registered = true;
    }
    return current;
}
