// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/linux/terminal_keys.h"

namespace {

// Every key of the input, decoded as a terminal would deliver it at once.
std::vector<int> decode_all(std::string_view bytes) {
    std::vector<int> codes;
    while (!bytes.empty()) {
        // False says that no more bytes will come, so an unfinished sequence must be resolved now
        // instead of waiting.
        key_decode d = decode_terminal_key(bytes, false);
        EXPECT_GT(d.used, 0u);
        // EXPECT_GT does not stop the function, and a decoder that consumed nothing would keep
        // this loop running forever.
        if (d.used == 0) break;
        codes.insert(codes.end(), d.codes.begin(), d.codes.end());
        bytes.remove_prefix(d.used);
    }
    return codes;
}

TEST(terminal_keys, sequences_of_common_terminals_give_bios_codes) {
    // A key without a character gives 0 and then its scan code, as the BIOS does. F1 to F10 are 59
    // to 68 and their shifted forms 84 to 93, so Shift-F10 is 68 + 25 = 93.
    struct {
        const char* bytes;
        std::vector<int> want;
    } cases[] = {
        {"\x1bOP", {0, 59}},
        {"\x1b[11~", {0, 59}},
        {"\x1b[[A", {0, 59}},   // F1
        {"\x1b[15~", {0, 63}},
        {"\x1b[21~", {0, 68}},   // F5, F10
        {"\x1b[1;2P", {0, 84}},
        {"\x1bO2P", {0, 84}},
        {"\x1b[21;2~", {0, 93}},   // Shift-F1, F10
        {"\x1b[34~", {0, 93}},
        {"\x1b[25~", {0, 86}},   // console Shift-F10, F3
        {"\x1b[A", {0, 72}},
        {"\x1bOA", {0, 72}},
        {"\x1b[1;5A", {0, 72}},   // Up
        {"\x1b[B", {0, 80}},
        {"\x1b[H", {0, 71}},
        {"\x1b[1~", {0, 71}},
        {"\x1b[5~", {0, 73}},
        {"\x1b[6~", {0, 81}},
        {"\x1bx", {0, 45}},
        {"\x1b"
         "b",
         {0, 48}},
        {"\x1bM", {0, 50}},   // Alt-X, Alt-B, Alt-M
        {"\x1b"
         "f",
         {0, 33}},
        {"\x1bi", {0, 23}},
        {"\x1bn", {0, 49}},
        {"\x1bp", {0, 25}},
        {"a\r", {'a', 13}},
        {"\x7f", {8}},
        {"\x0b", {11}},
        {"\xc3\xa9", {0x82}},
        {"\xe2\x96\x91", {0xB0}},   // é, light shade
        {"\x1b[M", {}},
        {"\x1b[99~", {}},   // unknown: dropped
        {"\x1b\x1b", {27, 27}},
    };
    // The failure message skips the first byte, which is Esc in most cases and would disturb the
    // terminal showing it.
    for (auto& c : cases) EXPECT_EQ(decode_all(c.bytes), c.want) << c.bytes + 1;
}

// Esc is both a key and the start of longer sequences. With true, more bytes may still arrive, so
// a prefix is reported as incomplete; with false the same lone byte is the Esc key.
TEST(terminal_keys, lone_esc_waits_for_more_then_is_esc) {
    EXPECT_TRUE(decode_terminal_key("\x1b", true).incomplete);
    EXPECT_TRUE(decode_terminal_key("\x1b[1", true).incomplete);
    // These are the first two bytes of a three-byte UTF-8 character, which must wait just as an
    // escape sequence does.
    EXPECT_TRUE(decode_terminal_key("\xe2\x96", true).incomplete);
    key_decode d = decode_terminal_key("\x1b", false);
    EXPECT_EQ(d.used, 1u);
    EXPECT_EQ(d.codes, (std::vector<std::uint8_t>{27}));
    // A sequence that never finished: Esc alone, the rest read as keys.
    EXPECT_EQ(decode_all("\x1b[1"), (std::vector<int>{27, '[', '1'}));
}

TEST(terminal_keys, cp437_glyphs_round_trip) {
    // The round trip holds only if no two codes from 32 to 255 share a Unicode character.
    for (int ch = 32; ch < 256; ++ch)
        EXPECT_EQ(unicode_to_cp437(cp437_to_unicode(static_cast<std::uint8_t>(ch))), ch) << ch;
    EXPECT_EQ(cp437_to_unicode(0xDB), U'\u2588');
    // A character outside the code page gives 0, which no code in the loop above can return.
    EXPECT_EQ(unicode_to_cp437(U'\u4e00'), 0);
}

}   // namespace
