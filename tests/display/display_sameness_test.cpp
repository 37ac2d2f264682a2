// SPDX-License-Identifier: MIT
// Display files reach the caller and the local screen byte for byte as the
// plain reader (one character at a time, the line built up as it went) sent
// them. Its output for the real screens of the shared sample data and for a
// generated corpus of awkward files was fingerprinted once; the fingerprints
// are kept in display_sameness.txt beside this file, and every reader since
// must give the same ones.
//
// To take the fingerprints afresh from a reader known to be right:
//   DISPLAY_SAMENESS_WRITE=1 build/tests/unit_tests --gtest_filter='*sameness*'
// A run that takes them writes the list and fails, having compared nothing:
// the new list is to be looked over before it is kept.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/call.h"
#include "display/display_files.h"
#include "input/key_input.h"
#include "screen/video_memory.h"
#include "tests/display/files_fixture.h"

namespace {

const std::filesystem::path here = std::filesystem::path(__FILE__).parent_path();
const std::filesystem::path manifest_path = here / "display_sameness.txt";

// The shared sample data sits beside the project: REALDATA_DIR, else ../shared.
std::filesystem::path realdata_dir() {
    const char* named = std::getenv("REALDATA_DIR");
    if (named != nullptr && *named != '\0') return named;
    return here / ".." / ".." / ".." / "shared" / "realdata";
}

const char* const real_screens[] = {
    "ppe-liquid-chat/LCHAT.PCB",   "ppe-liquid-chat/PAGESCR.PCB", "ppe-liquid-chat/LCHAT.CFG",
    "ppe-liquid-chat/FILE_ID.DIZ", "ppe-liquid-chat/LCHAT.DOC",   "ppe-liquid-read/SCREEN.PCB",
    "modern-icyboard/HLPA.PCB",    "pcbtext-strings/ICETEXT",     "pcb15-manual/CUSTBBS.DOC",
};

std::string read_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// FNV-1a, 64 bits: enough to tell two outputs apart, small enough to keep.
std::string fingerprint(std::string_view bytes) {
    std::uint64_t hash = 14695981039346656037ull;
    for (char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    std::ostringstream text;
    text << std::hex << hash << ':' << std::dec << bytes.size();
    return text.str();
}

// Pieces that make display files hard: @X codes whole, cut short, split by a
// CR or a buffer's end; macros; control lines; help topics; long lines that
// go out in pieces; the end mark; raw ANSI and CP437 bytes.
const char* const pieces[] = {
    "hello ",
    "world",
    " ",
    "@X1F",
    "@X0E",
    "@X00",
    "@X",
    "@",
    "@X1",
    "@XZZ",
    "@@X4C",
    "@X\r1B",
    "@USER@",
    "@FIRST@",
    "$FIRST$",
    "$NAME$",
    "@TIMELEFT@",
    "@CLS@",
    "$NONSTOP$",
    "$$",
    "@@",
    "\r\n",
    "\n",
    "\r",
    "\r\r\n",
    "\x1a",
    "\x1b[1;31m",
    "\x1b[2J",
    "\x07",
    "\x08",
    "\t",
    "\xb0\xb1\xb2\xdb",
    "\xff",
    "\r\n$NOMACS$\r\n",
    "\r\n$HELPFILE$\r\n",
    "\r\n:GAMEPLAY\r\n",
    "\r\n:GAME\r\n",
    "\r\n~\r\n",
    "\r\n~~\r\n",
    "\r\n;logoff\r\n",
    "%",
    "#",
    "@X7",
};

std::string generated_file(std::uint32_t seed) {
    std::mt19937 random(seed);
    const std::size_t target = random() % 9000;
    std::string file;
    while (file.size() < target) {
        const std::uint32_t pick = random() % 100;
        if (pick < 4) {
            // Drawn one after the other: the order of a call's arguments is the
            // compiler's (GCC, which made the fingerprints, takes the letter first).
            const char letter = static_cast<char>('a' + random() % 26);
            const std::size_t length = 190 + random() % 30;
            file.append(length, letter);   // around a piece
        } else if (pick < 6) {
            file += static_cast<char>(random() % 256);
        } else {
            file += pieces[random() % std::size(pieces)];
        }
    }
    return file;
}

// The paging state as the number it was fingerprinted as: the count while
// counting, 1000 stopped, 2000 aborted, 9000 with a Ctrl-K pending, and
// lines counted up from -30000 non-stop and from -10000 on the log-off
// screen, never past -1.
std::string paging_number() {
    const int count = g_output.paging.count;
    switch (g_output.paging.state) {
    case paging_state::counting: return std::to_string(count);
    case paging_state::stopped: return "1000";
    case paging_state::aborted: return "2000";
    case paging_state::ctrl_k_pending: return "9000";
    case paging_state::non_stop: return std::to_string(std::min(-30000 + count, -1));
    case paging_state::logging_off: return std::to_string(std::min(-10000 + count, -1));
    }
    return "?";
}

// How a file is shown: the caller's terminal, paging, the mode and the answers.
struct showing {
    const char* name;
    bool ansi;
    bool pause_disabled;
    int mode;
    const char* topic;     // typed after the help request
    const char* answers;   // fed to the caller's line before the file
};

const showing showings[] = {
    {"ansi", true, true, display_mode_ordinary, "", ""},
    {"plain", false, true, display_mode_ordinary, "", ""},
    {"paged", true, false, display_mode_ordinary, "", "\r\r\r\rNS\r"},
    {"stopped", false, false, display_mode_ordinary, "", "\r\rN\r"},
    {"help", true, false, display_mode_help, "GAM", "\rQ\r\r\r\r\r\r"},
    {"logoff", true, false, display_mode_logoff, "", ""},
};

// Everything the caller and the sysop were shown, and what is left in the
// state the file leaves behind.
std::string show(std::string_view bytes, const showing& how) {
    files_test::open_caller();
    g_door.user_name = "ANN SMITH";
    g_door.first_name = "ANN";
    g_input_settings.keyboard_timeout_minutes = 1;   // a help file asking for topics nobody types ends
    g_door.pause_disabled = how.pause_disabled;
    g_colour.ansi_enabled = how.ansi;
    files_test::write_file("SCREEN", bytes);
    paging_restart();
    g_input.command_buffer = how.topic;
    fake_serial_feed(how.answers);
    if (how.mode == display_mode_logoff) paging_log_off();
    display_file("SCREEN", how.mode);
    std::string seen = sent();
    seen += "\n--screen--\n";
    for (int y = 1; y <= g_video.rows; ++y) seen += video_row_text(y) + "\n";
    seen += "--state-- " + paging_number() + " " + g_output.current_line + " " + g_input.command_buffer + " " +
            (g_call.dropped ? "dropped" : "on");
    return seen;
}

std::map<std::string, std::string> read_manifest() {
    std::map<std::string, std::string> kept;
    std::ifstream in(manifest_path);
    std::string name, print;
    while (in >> name >> print) kept[name] = print;
    return kept;
}

void write_manifest(const std::map<std::string, std::string>& prints) {
    std::ofstream out(manifest_path);
    for (const auto& [key, print] : prints) out << key << ' ' << print << '\n';
}

// Each file shown every way, against the fingerprints kept; with
// DISPLAY_SAMENESS_WRITE set, the fingerprints taken replace the kept ones
// of these files, and the test fails.
void compare_with_kept(const std::vector<std::pair<std::string, std::string>>& files) {
    const bool writing = std::getenv("DISPLAY_SAMENESS_WRITE") != nullptr;
    std::map<std::string, std::string> kept = read_manifest();
    ASSERT_TRUE(writing || !kept.empty()) << "no fingerprints at " << manifest_path;
    for (const auto& [name, bytes] : files) {
        for (const showing& how : showings) {
            const std::string key = name + "/" + how.name;
            const std::string taken = fingerprint(show(bytes, how));
            if (writing) {
                kept[key] = taken;
                continue;
            }
            auto found = kept.find(key);
            if (found == kept.end()) ADD_FAILURE() << key << ": no fingerprint kept";
            else EXPECT_EQ(taken, found->second) << key;
        }
    }
    if (writing) {
        write_manifest(kept);
        ADD_FAILURE() << "DISPLAY_SAMENESS_WRITE: fingerprints taken afresh into " << manifest_path
                      << ", nothing compared; look them over and run again without it";
    }
}

TEST(display_sameness, real_screens_reach_the_caller_as_the_plain_reader_sent_them) {
    const std::filesystem::path dir = realdata_dir();
    if (!std::filesystem::exists(dir)) GTEST_SKIP() << "skipped: there are no real display files at " << dir.string();
    std::vector<std::pair<std::string, std::string>> files;
    for (const char* screen : real_screens) {
        const std::filesystem::path source = dir / screen;
        if (!std::filesystem::exists(source)) {
            ADD_FAILURE() << source << " is missing from the real display files";
            continue;
        }
        files.emplace_back(std::string("real/") + screen, read_bytes(source));
    }
    compare_with_kept(files);
}

TEST(display_sameness, generated_files_reach_the_caller_as_the_plain_reader_sent_them) {
    std::vector<std::pair<std::string, std::string>> files;
    for (std::uint32_t seed = 1; seed <= 400; ++seed)
        files.emplace_back("generated/" + std::to_string(seed), generated_file(seed));
    compare_with_kept(files);
}

}   // namespace
