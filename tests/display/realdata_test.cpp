// SPDX-License-Identifier: MIT
// The real PCBoard screens in the shared sample data, shown to an ANSI and a
// plain caller: each goes out whole, every @X code becomes a colour sequence
// for the first and disappears for the second.
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "core/call.h"
#include "display/display_files.h"
#include "tests/display/files_fixture.h"
#include "tests/support/paging.h"

namespace {

// Real boards' display files, where this machine has them: REALDATA_DIR, or
// ../shared/realdata beside the project's root.
std::filesystem::path realdata_dir() {
    const char* named = std::getenv("REALDATA_DIR");
    if (named != nullptr && *named != '\0') return named;
    return std::filesystem::path(DOOR_SOURCE_DIR).parent_path() / "shared" / "realdata";
}
const std::filesystem::path realdata = realdata_dir();

const char* const screens[] = {
    "ppe-liquid-chat/LCHAT.PCB",   "ppe-liquid-chat/PAGESCR.PCB", "ppe-liquid-chat/LCHAT.CFG",
    "ppe-liquid-chat/FILE_ID.DIZ", "ppe-liquid-chat/LCHAT.DOC",   "ppe-liquid-read/SCREEN.PCB",
    "modern-icyboard/HLPA.PCB",
};

std::string read_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool hex_digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) || (c >= 'A' && c <= 'F'); }

// Valid @X codes that give a colour: @X00 only remembers the colour.
std::size_t colour_codes(std::string_view text) {
    std::size_t n = 0;
    for (std::size_t at = text.find("@X"); at != std::string_view::npos; at = text.find("@X", at + 1))
        if (at + 3 < text.size() && hex_digit(text[at + 2]) && hex_digit(text[at + 3]) && text.substr(at, 4) != "@X00")
            ++n;
    return n;
}

std::string without(std::string text, std::string_view part) {
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part)) text.erase(at, part.size());
    return text;
}

// The file's last word outside colour codes and macros: it must reach the
// caller, so nothing was lost on the way.
std::string last_plain_word(std::string text) {
    for (std::size_t at = text.find("@X"); at != std::string::npos; at = text.find("@X")) text.erase(at, 4);
    std::string last;
    std::string word;
    for (char c : text + ' ') {
        if (static_cast<unsigned char>(c) > ' ') {
            word += c;
        } else if (!word.empty()) {
            if (word.find_first_of("@$") == std::string::npos) last = word;
            word.clear();
        }
    }
    return last;
}

TEST_F(files_test, real_screens_show_whole_in_colour_and_plain) {
    if (!std::filesystem::exists(realdata))
        GTEST_SKIP() << "skipped: there are no real display files at " << realdata.string();
    int screens_read = 0;
    g_door.user_name = "ANN SMITH";
    g_door.first_name = "ANN";
    for (const char* screen : screens) {
        const std::filesystem::path source = realdata / screen;
        if (!std::filesystem::exists(source)) continue;
        const std::string bytes = read_bytes(source);
        ++screens_read;
        std::string body = bytes.substr(0, bytes.find('\x1a'));
        const std::string last_word = last_plain_word(body);
        for (bool ansi : {true, false}) {
            open_caller();
            g_door.pause_disabled = true;
            write_file("SCREEN", bytes);
            g_colour.ansi_enabled = ansi;
            paging_restart();
            fake_serial_clear_sent();
            show_display_file("SCREEN");
            const std::string text = sent();
            SCOPED_TRACE(std::string(screen) + (ansi ? " ansi" : " plain"));
            EXPECT_FALSE(g_call.dropped);
            EXPECT_EQ(text.find("@X"), std::string::npos);
            EXPECT_NE(text.find(last_word), std::string::npos) << last_word;
            if (ansi) {
                EXPECT_GE(count_of(text, "\x1b[0"), colour_codes(body));
            } else {
                // Only the screen controls that go out whatever the colour setting.
                EXPECT_EQ(without(without(text, "\x1b[2J"), "\x1b[K").find('\x1b'), std::string::npos);
            }
        }
    }
    EXPECT_GT(screens_read, 0) << "none of the screens was found in " << realdata.string();
}

}   // namespace
