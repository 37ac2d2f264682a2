// SPDX-License-Identifier: MIT
// A caller on the fake serial line for the game's screen tests: keys are
// scripted, the clock is the test's, and what the caller received is read
// back with the terminal's escape sequences taken out.
#pragma once
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "bbs/records/pcboard_records.h"
#include "comm/serial_port.h"
#include "core/call.h"
#include "display/colour_codes.h"
#include "game/game_state.h"
#include "platform/clock.h"
#include "program/startup.h"
#include "tests/fakes/fake_clock.h"
#include "tests/fakes/fake_files.h"
#include "tests/fakes/fake_process.h"
#include "tests/fakes/fake_serial.h"
#include "tests/fakes/fake_terminal.h"
#include "tests/game/game_reference.h"
#include "tests/game/game_test_support.h"
#include "tests/support/reset.h"
#include "tools/pcboard_fixture.h"

// Kept apart from the other subsystems' test helpers, which share names.
namespace game_test {

// Everything the caller has received: the queue is written out first.
inline std::string caller_sent() {
    com_flush();
    return fake_serial_sent();
}

// The door started as PCBoard starts it for a remote caller (ANN SMITH,
// record 2, on COM1, ANSI), on a BBS built byte by byte in the test's
// directory, at 13:00 with an hour to go.
struct game_session : ::testing::Test {
    std::filesystem::path dir;
    pcbsys_fixture sys;
    pcbdat_fixture dat;

    void SetUp() override {
        reset_all();
        dir = fake_files_dir();
        sys = {};
        sys.logon_minute = 13 * 60;
        sys.logon_time = "13:00";
        dat = {};
        dat.users_path = (dir / "USERS").string();
        dat.caller_log_path = (dir / "CALLER").string();
        dat.logoff_file = (dir / "LOGOFF").string();
        std::vector<users_fixture> users(3);
        users[0].name = "THE SYSOP";
        users[1].name = "ANN SMITH";
        users[2].name = "CAROL WHITE";
        sys.user_number = 2;
        write_pcbsys(dir, sys);
        write_pcbdat(dir, dat);
        write_users(dir / "USERS", users);
        write_file_bytes(dir / "CALLER", {});
        put_file(dir / "HALVORIC.CNF",
                 "BIOS\r\nunused\r\nThe Test BBS\r\n\r\n\r\nTOPS.TXT\r\nTOPS.ANS\r\nTOPS.PCB\r\n");
        fake_clock_set_wall(time_of_day(13, 0, 0, 0));

        std::vector<std::string> args = {"halvoric", (dir / "HALVORIC.CNF").string(), dir.string()};
        std::vector<char*> argv;
        for (auto& arg : args) argv.push_back(arg.data());
        door_units_init(static_cast<int>(argv.size()), argv.data());
        door_startup();
        ASSERT_FALSE(g_call.dropped);
        caller_sent();
        fake_serial_clear_sent();
    }

    // Runs a call that ends the program; returns the exit code.
    template <typename F>
    static int until_exit(F&& steps) {
        try {
            steps();
        } catch (const fake_exit& exit) {
            return exit.code;
        }
        ADD_FAILURE() << "the game did not end the program";
        return -1;
    }

    static wall_time time_of_day(int hour, int minute, int second, int hundredths) {
        wall_time now;
        now.year = 1992;
        now.month = 6;
        now.day = 10;
        now.hour = static_cast<std::uint8_t>(hour);
        now.minute = static_cast<std::uint8_t>(minute);
        now.second = static_cast<std::uint8_t>(second);
        now.hundredths = static_cast<std::uint8_t>(hundredths);
        return now;
    }
};

// The caller's bytes with ESC [ ... sequences and form feeds taken out.
inline std::string visible(std::string_view sent) {
    std::string out;
    for (std::size_t at = 0; at < sent.size(); ++at) {
        if (sent[at] == '\x1b' && at + 1 < sent.size() && sent[at + 1] == '[') {
            at += 2;
            while (at < sent.size() && !(sent[at] >= '@' && sent[at] <= '~')) ++at;
            continue;
        }
        if (sent[at] == '\f') continue;
        out += sent[at];
    }
    return out;
}

inline std::vector<std::string> visible_lines(std::string_view sent) {
    std::vector<std::string> lines;
    std::string text = visible(sent);
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    lines.push_back(text.substr(start));
    return lines;
}

// Every roll line the caller saw, with what followed its prompt: the echoed
// answer, the computer's Y or N, '!' when the line ended there (a death), or
// ' ' when the box came next.
inline std::vector<reference_roll> rolls_seen(std::string_view sent) {
    static const std::regex line(R"(\[ *(\d+)\] Score: *(\d+)  +(\d+) \+ *(\d+) = (\d+) +Continue\? <Y/n/r> ([^\r]?))");
    std::vector<reference_roll> rolls;
    const std::string text = visible(sent);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), line); it != std::sregex_iterator(); ++it) {
        const auto& m = *it;
        reference_roll roll{std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4]), 0};
        EXPECT_EQ(std::stoi(m[5]), roll.die_1 + roll.die_2);
        roll.after = m[6].length() == 0 ? '!' : m[6].str()[0];
        rolls.push_back(roll);
    }
    return rolls;
}

inline std::size_t count_of(std::string_view text, std::string_view part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

inline std::uint32_t seed_of(int hour, int minute, int second, int hundredths) {
    return (static_cast<std::uint32_t>(second * 256 + hundredths) << 16) |
           static_cast<std::uint32_t>(hour * 256 + minute);
}

inline bool operator==(const reference_roll& a, const reference_roll& b) {
    return a.roll == b.roll && a.pot == b.pot && a.die_1 == b.die_1 && a.die_2 == b.die_2 && a.after == b.after;
}

inline std::ostream& operator<<(std::ostream& out, const reference_roll& r) {
    return out << "[" << r.roll << "] pot " << r.pot << " " << r.die_1 << "+" << r.die_2 << " -> " << r.after;
}

// The reference's roll lines in the order the caller sees them.
inline std::vector<reference_roll> rolls_expected(const reference_game& game) {
    std::vector<reference_roll> rolls;
    for (const reference_half& half : game.halves)
        for (reference_roll roll : half.rolls) rolls.push_back(roll);
    return rolls;
}

}   // namespace game_test
