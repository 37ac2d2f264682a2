// SPDX-License-Identifier: MIT
// A telnet client that turns on COMPRESS2 (which the door never offers)
// makes libtelnet inflate what follows: 35 bytes on the wire became 4000
// bytes of data written past the driver's buffer (found by fuzzing). The
// layer must stay within the room it is given and call the line broken.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/linux/telnet_line.h"

TEST(telnet_line, a_compressed_stream_from_the_client_breaks_the_line_without_overrun) {
    std::vector<std::uint8_t> out;
    telnet_line_start(&out);
    // IAC SB COMPRESS2 IAC SE, then a zlib stream of 4000 'A's.
    std::vector<std::uint8_t> raw = {255,  250,  86,   255,  240,  0x78, 0x9c, 0xed, 0xc1, 0x31, 0x01,
                                     0x00, 0x00, 0x00, 0xc2, 0xa0, 0x6c, 0xeb, 0x5f, 0xca, 0x18, 0x3e,
                                     0x40, 0x01, 0x00, 0x00, 0x00, 0x6f, 0x03, 0x6e, 0x8e, 0xf7, 0xce};
    // A guard zone after the room: nothing may be written there.
    std::vector<std::uint8_t> data(raw.size() + 4096, 0xEE);
    std::size_t count = telnet_line_decode(raw, data.data());
    EXPECT_LE(count, raw.size());
    for (std::size_t i = raw.size(); i < data.size(); ++i) ASSERT_EQ(data[i], 0xEE) << i;
    EXPECT_TRUE(telnet_line_failed());
    telnet_line_stop();
}

TEST(telnet_line, plain_data_and_escapes_pass_within_the_room) {
    std::vector<std::uint8_t> out;
    telnet_line_start(&out);
    std::vector<std::uint8_t> raw = {'h', 'i', 255, 255, '\r', 0, 255, 251, 1};
    std::vector<std::uint8_t> data(raw.size());
    std::size_t count = telnet_line_decode(raw, data.data());
    EXPECT_EQ(std::vector<std::uint8_t>(data.begin(), data.begin() + static_cast<long>(count)),
              (std::vector<std::uint8_t>{'h', 'i', 255, '\r'}));
    EXPECT_FALSE(telnet_line_failed());
    telnet_line_stop();
}

// A subnegotiation past libtelnet's 16 KiB buffer (a terminal type, a window
// size, an option nobody asked about) is dropped whole, however it comes in
// pieces; what follows its IAC SE is the caller's again. 100 KB of 'A' in a
// terminal-type answer came out as 36 KB of keys.
TEST(telnet_line, an_over_long_subnegotiation_is_dropped_whole_never_keys) {
    for (std::uint8_t option : {std::uint8_t{24}, std::uint8_t{31}, std::uint8_t{99}}) {
        SCOPED_TRACE(int{option});
        std::vector<std::uint8_t> out;
        telnet_line_start(&out);
        std::vector<std::uint8_t> raw = {255, 250, option};
        if (option == 24) raw.push_back(0);   // IS
        raw.insert(raw.end(), 100000, 'A');
        raw.insert(raw.end(), {255, 255});   // an escaped 255 inside it, dropped too
        raw.insert(raw.end(), 100, 'A');
        raw.insert(raw.end(), {255, 240, 'o', 'k'});
        std::string keys;
        for (std::size_t at = 0; at < raw.size(); at += 4096) {
            std::span<const std::uint8_t> piece(raw.data() + at, std::min<std::size_t>(4096, raw.size() - at));
            std::vector<std::uint8_t> data(piece.size());
            std::size_t count = telnet_line_decode(piece, data.data());
            keys.append(data.begin(), data.begin() + static_cast<long>(count));
        }
        EXPECT_EQ(keys.size(), 2u);
        EXPECT_EQ(keys.substr(0, 20), "ok");
        EXPECT_FALSE(telnet_line_failed());
        EXPECT_LE(telnet_line_terminal_type().size(), 40u);
        telnet_line_stop();
    }
}
