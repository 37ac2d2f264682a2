// SPDX-License-Identifier: MIT
// A telnet client that has not taken BINARY reads a CR as the start of a
// line end: the door's CR is followed by LF or by a NUL, never by anything
// else, and a CR that ends one write gets its NUL there and then.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/linux/telnet_line.h"

namespace {

using namespace std::string_literals;

std::string encoded(std::vector<std::uint8_t>& out, const std::string& text) {
    out.clear();
    telnet_line_encode({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
    return {out.begin(), out.end()};
}

TEST(telnet_line, a_cr_without_lf_goes_out_as_cr_nul) {
    std::vector<std::uint8_t> out;
    telnet_line_start(&out);
    struct {
        std::string door, wire;
    } cases[] = {
        {"a\rb", "a\r\0b"s}, {"line\r\n", "line\r\n"},      {"prompt\r", "prompt\r\0"s},   // the write ends in the CR
        {"\r", "\r\0"s},     {"\r\r\n\r", "\r\0\r\n\r\0"s},
    };
    for (const auto& c : cases) EXPECT_EQ(encoded(out, c.door), c.wire) << c.door.size();

    // With BINARY taken the bytes go as they are.
    const std::vector<std::uint8_t> do_binary = {255, 253, 0};
    std::uint8_t data[3];
    telnet_line_decode(do_binary, data);
    EXPECT_EQ(encoded(out, "a\rb\r"), "a\rb\r");
    telnet_line_stop();
}

// A data byte 255 is IAC on the wire: it goes out twice, on an NVT beside
// the CR NUL rule and with BINARY taken alone, wherever it falls in a write.
TEST(telnet_line, a_byte_255_goes_out_doubled) {
    const std::string run(13, 'x');
    struct {
        std::string door, nvt, binary;
    } cases[] = {
        {"\xff", "\xff\xff", "\xff\xff"},
        {"a\xff\rb", "a\xff\xff\r\0b"s, "a\xff\xff\rb"},
        {"\xff\xff\r\n", "\xff\xff\xff\xff\r\n", "\xff\xff\xff\xff\r\n"},
        {"\r\xff", "\r\0\xff\xff"s, "\r\xff\xff"},
        {run + "\xff" + run + "\r" + run, run + "\xff\xff" + run + "\r\0"s + run, run + "\xff\xff" + run + "\r" + run},
        {run + run + "\xfe", run + run + "\xfe", run + run + "\xfe"},
    };
    std::vector<std::uint8_t> out;
    telnet_line_start(&out);
    for (const auto& c : cases) EXPECT_EQ(encoded(out, c.door), c.nvt) << c.door.size();
    const std::vector<std::uint8_t> do_binary = {255, 253, 0};
    std::uint8_t data[3];
    telnet_line_decode(do_binary, data);
    for (const auto& c : cases) EXPECT_EQ(encoded(out, c.door), c.binary) << c.door.size();
    telnet_line_stop();
}

}   // namespace
