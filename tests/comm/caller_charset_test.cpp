// SPDX-License-Identifier: MIT
#include "comm/caller_charset.h"
#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <vector>
#include "comm/serial_port.h"
#include "comm/serial_service.h"
#include "tests/comm/open_line.h"
#include "tests/fakes/fake_serial.h"

namespace {

using namespace std::string_literals;

struct caller_charset_test : ::testing::Test {
    void SetUp() override { open_fake_line(); }
    void TearDown() override { close_fake_line(); }
    static std::string keys() { return keys_waiting(); }
};

// The UTF-8 forms written out from the CP437 code page's published table.
TEST_F(caller_charset_test, utf8_caller_gets_each_high_byte_as_its_glyph) {
    ASSERT_TRUE(charset_choose(caller_charset::utf8));
    struct {
        std::string cp437;
        std::string utf8;
    } cases[] = {
        {"\xC9\xCD\xBB", "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97"},   // the title box's top: U+2554 U+2550 U+2557
        {"\x82", "\xC3\xA9"},                                       // U+00E9
        {"\xE3", "\xCF\x80"},                                       // U+03C0
        {"\xDB", "\xE2\x96\x88"},                                   // U+2588
        {"\x9E", "\xE2\x82\xA7"},                                   // U+20A7
        {"\xFF", "\xC2\xA0"},                                       // U+00A0
        {"\x80", "\xC3\x87"},                                       // U+00C7
        {"\x1b[0;1;33mOK\r\n", "\x1b[0;1;33mOK\r\n"},               // ASCII and colour sequences as they are
    };
    for (auto& c : cases) {
        fake_serial_clear_sent();
        com_send(c.cp437);
        com_flush();
        EXPECT_EQ(fake_serial_sent(), c.utf8) << c.cp437;
    }
}

TEST_F(caller_charset_test, cp437_caller_gets_every_byte_as_it_stands) {
    std::string all;
    for (int byte = 1; byte < 256; ++byte)
        if (byte != 11 && byte != 19) all += static_cast<char>(byte);
    com_send(all);
    com_flush();
    EXPECT_EQ(fake_serial_sent(), all);
}

// A display file of box characters is three times as long on the line; the
// queue counts the bytes that leave, so none are lost at its limits and no
// character is cut between two pieces.
TEST_F(caller_charset_test, long_texts_to_a_utf8_caller_arrive_whole) {
    ASSERT_TRUE(charset_choose(caller_charset::utf8));
    fake_serial_set_room(0);         // nothing leaves until the line is given room
    std::string line(250, '\xC4');   // U+2500, E2 94 80
    std::string want;
    for (int i = 0; i < 250; ++i) want += "\xE2\x94\x80";
    com_send(line);
    EXPECT_EQ(g_comm.transmit_queue.count, 750);
    fake_serial_set_room(1u << 20);
    for (int i = 0; i < 11; ++i) com_send(line);
    com_flush();
    std::string all;
    for (int i = 0; i < 12; ++i) all += want;
    EXPECT_EQ(fake_serial_sent(), all);
}

TEST_F(caller_charset_test, encode_takes_whole_characters_only) {
    ASSERT_TRUE(charset_choose(caller_charset::utf8));
    std::string_view text = "A\xC9Z";
    char out[3];
    EXPECT_EQ(charset_encode(text, out), 1u);   // U+2554 needs three bytes, two are left
    EXPECT_EQ(text, "\xC9Z");
    EXPECT_EQ(charset_encode(text, out), 3u);
    EXPECT_EQ(std::string(out, 3), "\xE2\x95\x94");
    EXPECT_EQ(text, "Z");
}

// Long ASCII runs with box characters among them, into every room from
// none to all: what comes out is the UTF-8 of whole characters, as many as
// fit one after the other, and what is taken is exactly those characters.
TEST_F(caller_charset_test, encode_fills_any_room_with_whole_characters) {
    ASSERT_TRUE(charset_choose(caller_charset::utf8));
    struct piece {
        std::string cp437, utf8;
    };
    std::vector<piece> pieces;
    auto add_ascii = [&](std::string_view text) {
        for (char c : text) pieces.push_back({std::string(1, c), std::string(1, c)});
    };
    const std::string ascii = "\x1b[0;1;34mHello, caller";
    add_ascii(ascii);
    pieces.push_back({"\xC4", "\xE2\x94\x80"});   // U+2500
    pieces.push_back({"\xB3", "\xE2\x94\x82"});   // U+2502
    add_ascii(ascii + ascii);
    pieces.push_back({"\x82", "\xC3\xA9"});   // U+00E9
    std::string cp437, utf8;
    for (const piece& p : pieces) cp437 += p.cp437, utf8 += p.utf8;
    for (std::size_t room = 0; room <= utf8.size() + 1; ++room) {
        std::string want, want_taken;
        for (const piece& p : pieces) {
            if (want.size() + p.utf8.size() > room) break;
            want += p.utf8;
            want_taken += p.cp437;
        }
        std::string_view text = cp437;
        std::string out(room, '?');
        const std::size_t used = charset_encode(text, out);
        ASSERT_LE(used, room);
        EXPECT_EQ(out.substr(0, used), want) << room;
        EXPECT_EQ(cp437.substr(0, cp437.size() - text.size()), want_taken) << room;
    }
}

TEST_F(caller_charset_test, utf8_keys_arrive_as_cp437_or_not_at_all) {
    ASSERT_TRUE(charset_choose(caller_charset::utf8));
    struct {
        std::string typed;
        std::string keys;
    } cases[] = {
        {"Jos\xC3\xA9\r", "Jos\x82\r"},     // U+00E9 is CP437 130
        {"\xC3\x84\xC3\xBC", "\x8E\x81"},   // U+00C4 U+00FC
        {"\xE2\x95\x94", "\xC9"},           // a box character typed back
        {"a\xE2\x82\xAC"
         "b",
         "ab"},                       // U+20AC: not in CP437
        {"\xF0\x9F\x98\x80!", "!"},   // four bytes: not in CP437
        {"\xC1\x81"
         "c",
         "c"},   // an overlong "A" is no character
        {"\xE0\x81\x81"
         "d",
         "d"},   // three-byte overlong
        {"\xA9"
         "e",
         "e"},   // a continuation without its lead
        {"\xC3"
         "f",
         "f"},   // a lead cut short by ASCII
        {"\xE2\x95"
         "\xC3\xA9",
         "\x82"},                           // a new lead abandons the unfinished one
        {"\xC2\xA0\xC3\x87", "\xFF\x80"},   // U+00A0 and U+00C7: the table's last and first
        {"\xE2\x94"
         "g\x80h",
         "gh"},   // ASCII drops the unfinished U+2500; its last byte is stray
    };
    for (auto& c : cases) {
        fake_serial_feed(c.typed);
        EXPECT_EQ(keys(), c.keys) << c.typed;
    }
}

TEST_F(caller_charset_test, cp437_keys_pass_as_they_are) {
    fake_serial_feed("Jos\x82\xC3\xA9");
    EXPECT_EQ(keys(), "Jos\x82\xC3\xA9");
}

}   // namespace

namespace {

// A Ctrl-K while the line has taken only the first byte of a character:
// its other two still go, and nothing after them.
TEST_F(caller_charset_test, ctrl_k_never_cuts_a_character) {
    // A socket: the door's own queue holds what the line has not taken.
    com_close();
    fake_serial_reset();
    fake_serial_set_kind(serial_line_kind::socket);
    com_open();
    ASSERT_TRUE(g_comm.is_open);
    ASSERT_TRUE(charset_choose(caller_charset::utf8));
    fake_serial_set_room(1);
    com_send("\xC9\xBB more");
    com_service();
    EXPECT_EQ(fake_serial_sent(), "\xE2");
    cancel_output();
    fake_serial_set_room(1u << 20);
    com_send("X");
    com_flush();
    EXPECT_EQ(fake_serial_sent(), "\xE2\x95\x94X");
}

}   // namespace
