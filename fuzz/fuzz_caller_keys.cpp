// SPDX-License-Identifier: MIT
// A UTF-8 caller's bytes with the cursor probe's answer awaited: the keys
// that reach the door are a subsequence of what came, never more; and every
// CP437 text the door sends a UTF-8 caller reads back as the same bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "comm/caller_charset.h"
#include "comm/terminal_probe.h"
#include "fuzz/fuzz_support.h"

namespace {

std::string keys;

void take(std::uint8_t byte) {
    if (std::optional<std::uint8_t> key = charset_decode(byte)) keys += static_cast<char>(*key);
}

}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_reset();
    if (!charset_choose(caller_charset::utf8)) fuzz_fail("no CP437 conversion");
    keys.clear();
    g_terminal_probe.answer_awaited = true;
    g_terminal_probe.awaited_until_ms = 1000;
    std::size_t passed = 0;
    for (std::size_t i = 0; i < size; ++i) {
        if (g_terminal_probe.answer_awaited) terminal_probe_receive(data[i], take);
        else take(data[i]);
        ++passed;
    }
    if (keys.size() > passed) fuzz_fail("more keys than bytes");

    // The other way: the door's text, translated in pieces of any room,
    // decodes to itself.
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string sent;
    char room[7];
    std::size_t width = size == 0 ? 3 : 3 + data[0] % 5;
    while (!text.empty()) {
        std::size_t before = text.size();
        sent.append(room, charset_encode(text, std::span<char>(room, width)));
        if (text.size() == before) fuzz_fail("no progress");
    }
    charset_choose(caller_charset::utf8);
    keys.clear();
    for (char c : sent) take(static_cast<std::uint8_t>(c));
    if (keys != std::string_view(reinterpret_cast<const char*>(data), size)) fuzz_fail("round trip changed the text");
    return 0;
}
