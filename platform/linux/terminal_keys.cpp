// SPDX-License-Identifier: MIT
#include "platform/linux/terminal_keys.h"

#include <array>
#include <string>

namespace {

constexpr std::uint8_t esc = 27;

// The PC glyphs of all 256 CP437 bytes; 0 shows as a blank.
constexpr std::array<char32_t, 256> cp437 = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A,
    0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190,
    0x221F, 0x2194, 0x25B2, 0x25BC, 0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027, 0x0028, 0x0029,
    0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F, 0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F, 0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045,
    0x0046, 0x0047, 0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F, 0x0050, 0x0051, 0x0052, 0x0053,
    0x0054, 0x0055, 0x0056, 0x0057, 0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F, 0x0060, 0x0061,
    0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067, 0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077, 0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D,
    0x007E, 0x2302, 0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561,
    0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C,
    0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564,
    0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6,
    0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A,
    0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Alt-letter scan codes, a..z.
constexpr std::array<std::uint8_t, 26> alt_letter = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                                     49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

// A key without a character is two codes, 0 and then its scan code, so a reader that gets 0 has to
// take the next code too.
key_decode extended(std::size_t used, std::uint8_t scan) { return {used, {0, scan}, false}; }
key_decode dropped(std::size_t used) { return {used, {}, false}; }
// Nothing is consumed, so the same bytes are decoded again from the start once more have arrived.
key_decode wait_for_more() { return {0, {}, true}; }

// F1..F12 (n 1..12) with the shift modifier or without.
std::uint8_t function_scan(int n, bool shift) {
    // F1 to F10 are consecutive: F1 is 59, F10 is 68, and with shift 84 to 93. F11 and F12 lie
    // outside that run and need their own values.
    if (n >= 1 && n <= 10) return static_cast<std::uint8_t>((shift ? 83 : 58) + n);
    if (n == 11) return shift ? 135 : 133;
    if (n == 12) return shift ? 136 : 134;
    return 0;
}

// The shift state is not passed in, so Shift-Up gives 72 just as Up does. 0 means the final byte
// names no cursor key.
std::uint8_t cursor_scan(char final) {
    switch (final) {
    case 'A': return 72;
    case 'B': return 80;
    case 'C': return 77;
    case 'D': return 75;
    case 'H': return 71;
    case 'F': return 79;
    default: return 0;
    }
}

// CSI n ~: the function and editing keys by number.
std::uint8_t tilde_scan(int n, bool shift) {
    switch (n) {
    case 1:
    case 7: return 71;   // Home
    case 2: return 82;   // Insert
    case 3: return 83;   // Delete
    case 4:
    case 8: return 79;   // End
    case 5: return 73;   // PgUp
    case 6: return 81;   // PgDn
    case 11:
    case 12:
    case 13:
    case 14:
    case 15: return function_scan(n - 10, shift);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21: return function_scan(n - 11, shift);
    case 23:
    case 24: return function_scan(n - 12, shift);
    // The Linux console and rxvt send shifted F3..F10 as these.
    case 25:
    case 26: return function_scan(n - 22, true);
    case 28:
    case 29: return function_scan(n - 23, true);
    case 31:
    case 32:
    case 33:
    case 34: return function_scan(n - 24, true);
    default: return 0;
    }
}

// Collects decimal parameters until a final byte, which picks the scan table. ESC [ 1 5 ; 2 ~
// gives parameters 15 and 2, so shifted F5: seven bytes used, codes 0 and 88.
key_decode decode_csi(std::string_view bytes, bool more_may_follow) {
    // ESC [ [ A..E: the Linux console's F1..F5.
    if (bytes.size() >= 3 && bytes[2] == '[') {
        // When nothing more is coming, only the ESC is consumed; the brackets stay in the buffer
        // and are decoded next as typed characters.
        if (bytes.size() < 4) return more_may_follow ? wait_for_more() : key_decode{1, {esc}, false};
        char c = bytes[3];
        if (c >= 'A' && c <= 'E') return extended(4, function_scan(c - 'A' + 1, false));
        return dropped(4);
    }
    int params[4] = {0, 0, 0, 0};
    int count = 0;
    for (std::size_t i = 2; i < bytes.size(); ++i) {
        auto c = static_cast<unsigned char>(bytes[i]);
        if (c >= '0' && c <= '9') {
            if (count == 0) count = 1;
            if (count <= 4) params[count - 1] = params[count - 1] * 10 + (c - '0');
        } else if (c == ';') {
            // A leading semicolon leaves the first parameter at 0 and sends the digits after it to
            // the second.
            count = count == 0 ? 2 : count + 1;
        } else if (c >= 0x20 && c <= 0x3F) {
            // other parameter and intermediate bytes: part of the sequence
        } else if (c >= 0x40 && c <= 0x7E) {
            std::size_t used = i + 1;
            // The second parameter is 1 plus a bit mask in which shift is bit 0: 2 is shift, 5 is
            // Ctrl alone (4 has bit 0 clear), 6 is Ctrl with shift.
            bool shift = count >= 2 && params[1] >= 2 && ((params[1] - 1) & 1) != 0;
            std::uint8_t scan = 0;
            if (c == '~' || c == '$') scan = tilde_scan(params[0], shift || c == '$');
            else if (c >= 'P' && c <= 'S') scan = function_scan(c - 'P' + 1, shift);
            else if (c == 'Z') scan = 15;   // Shift-Tab
            else scan = cursor_scan(static_cast<char>(c));
            // An unknown sequence is still consumed whole, or its tail would appear as typed text.
            return scan ? extended(used, scan) : dropped(used);
        } else {
            // The offending byte itself is left for the next call, as it may begin a key: in ESC [
            // 1 ESC the first three bytes go and the second ESC starts afresh.
            return dropped(i);   // not a key sequence: drop what came before
        }
    }
    return more_may_follow ? wait_for_more() : key_decode{1, {esc}, false};
}

// ESC O, optional modifier digits, then one final byte. ESC O 2 P has modifier 2, so it is shifted
// F1, codes 0 and 84.
key_decode decode_ss3(std::string_view bytes, bool more_may_follow) {
    std::size_t i = 2;
    int modifier = 0;
    while (i < bytes.size() && bytes[i] >= '0' && bytes[i] <= '9') modifier = modifier * 10 + (bytes[i++] - '0');
    if (i >= bytes.size()) return more_may_follow ? wait_for_more() : key_decode{1, {esc}, false};
    char c = bytes[i];
    bool shift = modifier >= 2 && ((modifier - 1) & 1) != 0;
    if (c >= 'P' && c <= 'S') return extended(i + 1, function_scan(c - 'P' + 1, shift));
    if (c == 'M') return {i + 1, {13}, false};   // keypad Enter
    std::uint8_t scan = cursor_scan(c);
    return scan ? extended(i + 1, scan) : dropped(i + 1);
}

key_decode decode_utf8(std::string_view bytes, bool more_may_follow) {
    auto lead = static_cast<unsigned char>(bytes[0]);
    std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    // A continuation byte with no lead, or a lead from 0xF8 up, is dropped alone so that decoding
    // can pick up at the next byte.
    if (length == 0 || lead >= 0xF8) return dropped(1);
    // The mask keeps the lead's payload bits: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4. C3 A9
    // gives 3, then 3 << 6 | 0x29 = 0xE9, which is CP437 byte 130.
    char32_t code_point = lead & (0x3F >> (length - 1));
    for (std::size_t i = 1; i < length; ++i) {
        if (i >= bytes.size()) return more_may_follow ? wait_for_more() : dropped(i);
        auto c = static_cast<unsigned char>(bytes[i]);
        // Only the bytes before the mismatch are dropped; the mismatching one may be a key of its
        // own.
        if ((c & 0xC0) != 0x80) return dropped(i);
        code_point = (code_point << 6) | (c & 0x3F);
    }
    std::uint8_t ch = unicode_to_cp437(code_point);
    return ch ? key_decode{length, {ch}, false} : dropped(length);
}

}   // namespace

// Returns 0 when CP437 has no such character, which makes decode_utf8 drop it. The result can be a
// control code: U+2665 gives 3.
std::uint8_t unicode_to_cp437(char32_t code_point) {
    if (code_point < 0x80) return static_cast<std::uint8_t>(code_point);
    // The PC glyphs of the control bytes and of 127 are theirs too.
    for (int i = 1; i < 256; ++i)
        if ((i < 32 || i >= 127) && cp437[static_cast<std::size_t>(i)] == code_point)
            return static_cast<std::uint8_t>(i);
    return 0;
}

char32_t cp437_to_unicode(std::uint8_t ch) { return cp437[ch]; }

// The bytes must not be empty, since the first is read unchecked. Unless the result is incomplete,
// at least one byte is used, and with more_may_follow false it is never incomplete; decode_keys
// relies on both for its loop to end.
key_decode decode_terminal_key(std::string_view bytes, bool more_may_follow) {
    auto first = static_cast<unsigned char>(bytes[0]);
    if (first == 127) return {1, {8}, false};   // the Backspace key of a terminal
    if (first >= 0x80) return decode_utf8(bytes, more_may_follow);
    if (first != esc) return {1, {first}, false};
    if (bytes.size() == 1) return more_may_follow ? wait_for_more() : key_decode{1, {esc}, false};
    auto second = static_cast<unsigned char>(bytes[1]);
    // These two introducers are tested before the Alt letters because 'O' would otherwise match
    // the capital letter range below and break up the SS3 keys.
    if (second == '[') return decode_csi(bytes, more_may_follow);
    if (second == 'O') return decode_ss3(bytes, more_may_follow);
    if (second >= 'a' && second <= 'z') return extended(2, alt_letter[second - 'a']);
    if (second >= 'A' && second <= 'Z') return extended(2, alt_letter[second - 'A']);
    // The Alt digits follow the keyboard row, where 0 comes after 9: Alt-1 is 120, Alt-9 is 128
    // and Alt-0 is 129.
    if (second >= '1' && second <= '9') return extended(2, static_cast<std::uint8_t>(120 + second - '1'));
    if (second == '0') return extended(2, 129);
    return {1, {esc}, false};   // Esc, then the next byte as a key of its own
}
