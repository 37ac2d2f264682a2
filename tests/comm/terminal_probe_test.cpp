// SPDX-License-Identifier: MIT
#include "comm/terminal_probe.h"
#include <gtest/gtest.h>
#include <string>
#include "comm/serial_port.h"
#include "platform/clock.h"
#include "tests/comm/open_line.h"
#include "tests/fakes/fake_clock.h"
#include "tests/fakes/fake_serial.h"

namespace {

using namespace std::string_literals;

// After the carriage return come the three UTF-8 bytes of one box character, then the request for
// the cursor position. From column 1 a UTF-8 terminal ends in column 2, a CP437 one in column 4.
const std::string probe = "\r\xE2\x95\xAC\x1b[6n";
const std::string erase = "\r\x1b[K";

struct terminal_probe_test : ::testing::Test {
    void SetUp() override { open_fake_line(); }
    void TearDown() override { close_fake_line(); }
    static std::string keys() { return keys_waiting(); }
};

TEST(terminal_type, families_tell_the_character_set) {
    struct {
        const char* name;
        std::optional<caller_charset> want;
    } cases[] = {
        {"xterm-256color", caller_charset::utf8},
        {"XTERM", caller_charset::utf8},
        {"linux", caller_charset::utf8},
        {"screen.xterm-256color", caller_charset::utf8},
        {"tmux-256color", caller_charset::utf8},
        {"VT100", caller_charset::utf8},
        {"vt220", caller_charset::utf8},
        {"PuTTY", caller_charset::utf8},
        {"ANSI", caller_charset::cp437},
        {"ansi-bbs", caller_charset::cp437},
        {"SyncTERM", caller_charset::cp437},
        {"PC-ANSI", caller_charset::cp437},
        {"dumb", std::nullopt},
        {"", std::nullopt},
        {"xtermish", std::nullopt},
        {"unknown", std::nullopt},
    };
    for (auto& c : cases) EXPECT_EQ(charset_of_terminal_type(c.name), c.want) << c.name;
}

TEST_F(terminal_probe_test, the_column_the_answer_reports_decides) {
    struct {
        std::string reply;
        caller_charset want;
    } cases[] = {
        {"\x1b[7;2R", caller_charset::utf8},     // the box character took one column
        {"\x1b[7;4R", caller_charset::cp437},    // three CP437 characters
        {"\x1b[24;3R", caller_charset::cp437},   // anything else is not UTF-8
    };
    for (auto& c : cases) {
        terminal_probe_reset();
        fake_serial_clear_sent();
        fake_serial_reply_to("\x1b[6n", c.reply);
        EXPECT_EQ(probe_cursor(500), c.want) << c.reply;
        com_flush();
        EXPECT_EQ(fake_serial_sent(), probe + erase);
        EXPECT_EQ(keys(), "") << c.reply;
    }
}

TEST_F(terminal_probe_test, no_answer_is_cp437_after_the_limit) {
    std::uint32_t start = clock_ms();
    EXPECT_EQ(probe_cursor(500), caller_charset::cp437);
    EXPECT_EQ(clock_ms() - start, 500u);
    com_flush();
    EXPECT_EQ(fake_serial_sent(), probe + erase);
}

// The caller's keys around the answer stay keys, in order; the answer does
// not, not even when it comes after the door gave up waiting.
TEST_F(terminal_probe_test, the_answer_never_reaches_the_keys) {
    fake_serial_feed("Y");
    fake_serial_reply_to("\x1b[6n", "a\x1b[3;2Rb");
    EXPECT_EQ(probe_cursor(500), caller_charset::utf8);
    EXPECT_EQ(keys(), "Yab");
    // Every answer after the first is taken out as the first was, and the
    // first decided.
    fake_serial_feed(
        "\x1b[3;4R"
        "e"
        "\x1b[3;2R\x1b[9;9R"
        "f");
    EXPECT_EQ(keys(), "ef");
    EXPECT_EQ(g_terminal_probe.answer_column, 2);

    terminal_probe_reset();
    EXPECT_EQ(probe_cursor(500), caller_charset::cp437);
    fake_clock_advance_ms(1000);
    fake_serial_feed("\x1b[3;4Rc");   // late
    EXPECT_EQ(keys(), "c");
    // Until then an ESC that begins something else is a key as ever.
    fake_serial_feed(
        "\x1b"
        "d"
        "\x1b[12R"
        "\x1b[;R");
    EXPECT_EQ(keys(),
              "\x1b"
              "d"
              "\x1b[12R"
              "\x1b[;R");
    fake_clock_advance_ms(5000);   // no answer is looked for any more
    fake_serial_feed("\x1b[3;4R");
    EXPECT_EQ(keys(), "\x1b[3;4R");
}

TEST_F(terminal_probe_test, the_terminal_type_is_awaited_up_to_the_limit) {
    fake_serial_await_terminal_type();
    std::uint32_t start = clock_ms();
    EXPECT_EQ(await_terminal_type(500), "");
    EXPECT_EQ(clock_ms() - start, 500u);
    // A name already known returns without any wait.
    fake_serial_set_terminal_type("xterm");
    start = clock_ms();
    EXPECT_EQ(await_terminal_type(500), "xterm");
    EXPECT_EQ(clock_ms() - start, 0u);
}

}   // namespace
