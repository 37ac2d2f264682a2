// SPDX-License-Identifier: MIT
// The telnet layer fed any bytes from the client, in pieces: the data the
// door sees never outgrows what came in, and replies stay well-formed
// enough for libtelnet not to fail on our own output. With the first byte's
// high bit set, the rest is the payload of a terminal-type or window-size
// answer (or of an option nobody asked about), 255 escaped, followed by the
// caller typing "ok": what comes out is bounded and never keys.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "platform/linux/telnet_line.h"

namespace {

// IAC WILL TTYPE, IAC SB <option> [IS] payload IAC SE, then "ok".
std::vector<std::uint8_t> answer_of(std::uint8_t mode, std::span<const std::uint8_t> payload) {
    constexpr std::uint8_t options[] = {24, 31, 39};   // TERMINAL-TYPE, NAWS, NEW-ENVIRON
    const std::uint8_t option = options[mode % 3];
    std::vector<std::uint8_t> raw = {255, 251, 24, 255, 250, option};
    if (option == 24) raw.push_back(0);
    for (std::uint8_t byte : payload) {
        raw.push_back(byte);
        if (byte == 255) raw.push_back(255);
    }
    raw.insert(raw.end(), {255, 240, 'o', 'k'});
    return raw;
}

}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    std::vector<std::uint8_t> out;
    telnet_line_start(&out);
    const std::size_t chunk = 1 + data[0] % 32;
    const bool answer = (data[0] & 0x80) != 0;
    std::vector<std::uint8_t> stream(data + 1, data + size);
    if (answer) stream = answer_of(data[0], stream);
    std::span<const std::uint8_t> raw(stream);
    std::string keys;
    for (std::size_t at = 0; at < raw.size(); at += chunk) {
        auto piece = raw.subspan(at, std::min(chunk, raw.size() - at));
        std::vector<std::uint8_t> decoded(piece.size());   // exactly the room the driver gives
        std::size_t count = telnet_line_decode(piece, decoded.data());
        if (count > piece.size()) std::abort();
        keys.append(decoded.begin(), decoded.begin() + static_cast<std::ptrdiff_t>(count));
        // The door answers with its own bytes, IAC and CR included.
        telnet_line_encode(piece);
    }
    if (answer) {
        if (telnet_line_failed() || keys != "ok") {
            std::fprintf(stderr, "an answer's payload reached the keys\n");
            std::abort();
        }
        if (telnet_line_terminal_type().size() > 40) {
            std::fprintf(stderr, "a terminal type over 40 characters\n");
            std::abort();
        }
    }
    telnet_line_stop();
    return 0;
}
