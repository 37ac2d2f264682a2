// SPDX-License-Identifier: MIT
// The caller's character set. The door's texts are CP437; a UTF-8 caller
// gets every byte from 128 up as the UTF-8 form of its CP437 glyph, and the
// keys it types in UTF-8 come back as their CP437 bytes. ASCII (colour and
// cursor sequences included) passes both ways as it is.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

enum class caller_charset : std::uint8_t { cp437, utf8 };

struct utf8_glyph {
    std::uint8_t size = 0;   // 1..3 bytes
    char bytes[3] = {};
    char32_t code_point = 0;
};
using utf8_glyph_table = utf8_glyph[128];   // CP437 bytes 128..255

struct charset_state {
    caller_charset charset = caller_charset::cp437;
    const utf8_glyph_table* glyphs = nullptr;   // set while the caller is UTF-8
    // The UTF-8 key being read: its code point so far and the bytes to come.
    char32_t key_code_point = 0;
    std::uint8_t key_bytes_left = 0;
    std::uint8_t key_size = 0;
};

inline charset_state g_charset;
void charset_reset();

// The caller's character set for the rest of the call. UTF-8 needs the
// system's CP437 conversion (iconv); without it the caller stays CP437 and
// the result is false.
bool charset_choose(caller_charset chosen);

// Translates the front of `text` into `out` for a UTF-8 caller: as many
// whole characters as fit. Returns the bytes written; `text` loses what was
// taken.
std::size_t charset_encode(std::string_view& text, std::span<char> out);

// One byte as a UTF-8 caller typed it: the CP437 key once a character is
// complete; nothing while it is not, or when CP437 has no such character.
std::optional<std::uint8_t> charset_decode(std::uint8_t byte);
