// SPDX-License-Identifier: MIT
// For a UTF-8 caller com_send translates each byte from 128 up as it goes
// into the transmit queue (a 128-entry table built once from iconv's CP437),
// so the queue's limits, XOFF and Ctrl-K count the bytes that leave; runs of
// ASCII are passed eight bytes at a time. Everything above comm, the trace
// file and the console stay CP437. A UTF-8 caller's keys are turned back
// into CP437 bytes where the received bytes are judged, after the probe's
// answer is taken out of them.
#include "comm/caller_charset.h"

#include <iconv.h>

#include <cstdint>
#include <cstring>

namespace {

constexpr char32_t no_glyph = 0xFFFD;

// One CP437 byte through iconv; '?' when the system has no glyph for it.
utf8_glyph glyph_from_iconv(iconv_t to_utf8, std::uint8_t byte) {
    char in[1] = {static_cast<char>(byte)};
    char out[4] = {};
    char* in_at = in;
    char* out_at = out;
    std::size_t in_left = 1, out_left = sizeof out;
    utf8_glyph glyph{1, {'?'}, no_glyph};
    if (iconv(to_utf8, &in_at, &in_left, &out_at, &out_left) == static_cast<std::size_t>(-1)) return glyph;
    std::size_t size = sizeof out - out_left;
    // The upper bound keeps the copy inside the three bytes a glyph holds; a result of any other
    // size stays '?'.
    if (size < 2 || size > 3) return glyph;
    glyph.size = static_cast<std::uint8_t>(size);
    std::memcpy(glyph.bytes, out, size);
    auto at = [&](std::size_t i) { return static_cast<char32_t>(static_cast<std::uint8_t>(out[i])); };
    // Strips the UTF-8 marker bits and joins the rest: E2 94 80 gives 0x2000 + 0x500 + 0 = 0x2500.
    glyph.code_point = size == 2 ? (at(0) & 0x1F) << 6 | (at(1) & 0x3F)
                                 : (at(0) & 0x0F) << 12 | (at(1) & 0x3F) << 6 | (at(2) & 0x3F);
    return glyph;
}

struct glyph_table_build {
    bool built = false;
    utf8_glyph_table glyphs;
};

// Built once, the first time a caller is UTF-8; constant afterwards.
const utf8_glyph_table* utf8_glyphs() {
    // The result is kept even when iconv has no converter, so a failed build is not tried again.
    static const glyph_table_build table = [] {
        glyph_table_build build;
        iconv_t to_utf8 = iconv_open("UTF-8", "CP437");
        // NOLINTNEXTLINE(performance-no-int-to-ptr): iconv_open reports a failure as (iconv_t)-1
        if (to_utf8 == reinterpret_cast<iconv_t>(-1)) return build;
        for (int byte = 128; byte < 256; ++byte)
            build.glyphs[byte - 128] = glyph_from_iconv(to_utf8, static_cast<std::uint8_t>(byte));
        iconv_close(to_utf8);
        build.built = true;
        return build;
    }();
    return table.built ? &table.glyphs : nullptr;
}

std::optional<std::uint8_t> cp437_of(char32_t code_point) {
    if (code_point < 0x80) return static_cast<std::uint8_t>(code_point);
    if (!g_charset.glyphs) return std::nullopt;
    for (int i = 0; i < 128; ++i)
        if ((*g_charset.glyphs)[i].code_point == code_point) return static_cast<std::uint8_t>(128 + i);
    return std::nullopt;
}

}   // namespace

void charset_reset() { g_charset = {}; }

bool charset_choose(caller_charset chosen) {
    g_charset = {};
    if (chosen == caller_charset::cp437) return true;
    g_charset.glyphs = utf8_glyphs();
    if (!g_charset.glyphs) return false;
    g_charset.charset = caller_charset::utf8;
    return true;
}

std::size_t charset_encode(std::string_view& text, std::span<char> out) {
    const utf8_glyph_table& glyphs = *g_charset.glyphs;
    std::size_t used = 0;
    std::size_t taken = 0;
    for (; taken < text.size(); ++taken) {
        // ASCII goes as it is: eight bytes at a time where all eight are.
        while (taken + 8 <= text.size() && out.size() - used >= 8) {
            std::uint64_t word;
            std::memcpy(&word, text.data() + taken, sizeof word);
            if ((word & 0x8080808080808080ull) != 0) break;
            std::memcpy(out.data() + used, &word, sizeof word);
            used += 8;
            taken += 8;
        }
        if (taken == text.size()) break;
        auto byte = static_cast<std::uint8_t>(text[taken]);
        if (byte < 0x80) {
            if (used == out.size()) break;
            out[used++] = static_cast<char>(byte);
            continue;
        }
        const utf8_glyph& glyph = glyphs[byte - 128];
        if (out.size() - used < glyph.size) break;
        std::memcpy(out.data() + used, glyph.bytes, glyph.size);
        used += glyph.size;
    }
    text.remove_prefix(taken);
    return used;
}

std::optional<std::uint8_t> charset_decode(std::uint8_t byte) {
    if (byte < 0x80) {
        g_charset.key_bytes_left = 0;   // an unfinished character is dropped
        return byte;
    }
    if ((byte & 0xC0) == 0x80) {
        if (g_charset.key_bytes_left == 0) return std::nullopt;   // no character to continue
        g_charset.key_code_point = g_charset.key_code_point << 6 | (byte & 0x3F);
        if (--g_charset.key_bytes_left != 0) return std::nullopt;
        char32_t code_point = g_charset.key_code_point;
        // An overlong form is not that character: only the shortest counts.
        char32_t least = g_charset.key_size == 2 ? 0x80 : g_charset.key_size == 3 ? 0x800 : 0x10000;
        if (code_point < least) return std::nullopt;
        return cp437_of(code_point);
    }
    // A lead byte starts a new character, whatever was unfinished.
    std::uint8_t size = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
    if (byte >= 0xF8 || byte < 0xC2) {   // never a lead byte (0xC0 and 0xC1 only lead overlongs)
        g_charset.key_bytes_left = 0;
        return std::nullopt;
    }
    g_charset.key_size = size;
    g_charset.key_bytes_left = static_cast<std::uint8_t>(size - 1);
    g_charset.key_code_point = byte & (0x7F >> size);
    return std::nullopt;
}
