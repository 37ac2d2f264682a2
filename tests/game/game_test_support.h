// SPDX-License-Identifier: MIT
// Helpers for the game's tests: a fresh working directory per test, raw file
// bytes in and out, and the caller's USERS name.
#pragma once
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "bbs/records/pcboard_records.h"

// Kept apart from the other subsystems' test helpers, which share names.
namespace game_test {

// Runs the test in an empty directory of its own and removes it afterwards.
struct game_temp_dir {
    std::filesystem::path old_dir = std::filesystem::current_path();
    std::filesystem::path dir;
    game_temp_dir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "halvoric-XXXXXX").string();
        dir = mkdtemp(pattern.data());
        std::filesystem::current_path(dir);
    }
    ~game_temp_dir() {
        std::filesystem::current_path(old_dir);
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
};

inline void put_file(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string file_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The USERS record's name field: bytes 0..24, blank padded.
// The temporaries left beside `file` by a replacement, which makes its
// new contents under ".NAME.XXXXXX" in the same directory.
inline std::vector<std::string> temporaries_beside(const std::filesystem::path& file) {
    const std::filesystem::path dir = file.has_parent_path() ? file.parent_path() : ".";
    const std::string prefix = "." + file.filename().string() + ".";
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name.size() == prefix.size() + 6 && name.starts_with(prefix)) found.push_back(name);
    }
    return found;
}

inline void set_caller_name(std::string_view name) {
    for (std::size_t at = 0; at < 25; ++at)
        g_pcb.user_record[at] = static_cast<std::uint8_t>(at < name.size() ? name[at] : ' ');
}

// A name padded with blanks to the 25 characters of the USERS field.
inline std::string users_name(std::string_view name) {
    std::string field(name);
    field.resize(25, ' ');
    return field;
}

// One score-file entry as two CR LF lines.
inline std::string score_entry_lines(std::string_view name, std::string_view score) {
    return std::string(name) + "\r\n" + std::string(score) + "\r\n";
}

}   // namespace game_test
