// SPDX-License-Identifier: MIT
// Key bytes from a terminal (xterm, the Linux console, rxvt, tmux, screen)
// into PC BIOS keyboard codes: an ordinary key is its CP437 byte, an extended
// key 0 followed by its scan code.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

struct key_decode {
    std::size_t used = 0;              // bytes of the input taken
    std::vector<std::uint8_t> codes;   // 0, 1 or 2 codes (a dropped sequence gives none)
    bool incomplete = false;           // the input may be the start of a longer key: wait for more
};

// Decodes the key at the front of `bytes` (not empty). With more_may_follow
// a sequence that could still grow is reported incomplete; without it a lone
// ESC is the Esc key.
key_decode decode_terminal_key(std::string_view bytes, bool more_may_follow);

// CP437 byte for a Unicode code point; nullopt-like 0 for none (code point 0
// itself is not a key a terminal sends).
std::uint8_t unicode_to_cp437(char32_t code_point);
// The glyph a CP437 byte shows, as Unicode (control bytes as their PC glyphs).
char32_t cp437_to_unicode(std::uint8_t ch);
