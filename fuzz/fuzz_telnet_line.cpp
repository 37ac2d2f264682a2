// The telnet layer fed any bytes from the client, in pieces: the data the
// door sees never outgrows what came in, and replies stay well-formed
// enough for libtelnet not to fail on our own output.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <vector>

#include "platform/linux/telnet_line.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    std::vector<std::uint8_t> out;
    telnet_line_start(&out);
    const std::size_t chunk = 1 + data[0] % 32;
    std::span<const std::uint8_t> raw(data + 1, size - 1);
    for (std::size_t at = 0; at < raw.size(); at += chunk) {
        auto piece = raw.subspan(at, std::min(chunk, raw.size() - at));
        std::vector<std::uint8_t> decoded(piece.size());   // exactly the room the driver gives
        std::size_t count = telnet_line_decode(piece, decoded.data());
        if (count > piece.size()) std::abort();
        // The door answers with its own bytes, IAC and CR included.
        telnet_line_encode(piece);
    }
    telnet_line_stop();
    return 0;
}
