// SPDX-License-Identifier: MIT
// A terminal-type answer of any content from the telnet client, and its
// family lookup: the name the door keeps is bounded and holds only what the
// client sent, its family does not depend on case, and the answer is never
// the caller's keys.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "comm/terminal_probe.h"
#include "fuzz/fuzz_support.h"
#include "platform/linux/telnet_line.h"

namespace {

std::string upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string name(reinterpret_cast<const char*>(data), size);
    if (charset_of_terminal_type(name) != charset_of_terminal_type(upper(name)))
        fuzz_fail("a family that depends on case");

    std::vector<std::uint8_t> out;
    telnet_line_start(&out);
    // The client agrees to tell (WILL TERMINAL-TYPE), then answers IS <name>,
    // 255 escaped as the protocol has it, then types "ok".
    std::vector<std::uint8_t> raw = {255, 251, 24, 255, 250, 24, 0};
    for (std::uint8_t byte : name) {
        raw.push_back(byte);
        if (byte == 255) raw.push_back(255);
    }
    raw.insert(raw.end(), {255, 240, 'o', 'k'});
    std::vector<std::uint8_t> keys(raw.size());
    std::size_t count = telnet_line_decode(raw, keys.data());
    if (telnet_line_failed()) fuzz_fail("a terminal-type answer broke the line");
    if (std::string(keys.begin(), keys.begin() + static_cast<std::ptrdiff_t>(count)) != "ok")
        fuzz_fail("a terminal-type answer became keys");
    std::string kept = telnet_line_terminal_type();
    if (kept.size() > 40) fuzz_fail("a terminal type over 40 characters");
    if (name.find('\0') == std::string::npos && name.size() <= 4096 && kept != name.substr(0, kept.size()))
        fuzz_fail("a terminal type that is not what the client sent");
    charset_of_terminal_type(kept);
    telnet_line_stop();
    return 0;
}
