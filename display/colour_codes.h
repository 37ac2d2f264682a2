// SPDX-License-Identifier: MIT
// Colour as ANSI SGR sequences: @X codes, the colour table, clear screen.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr std::size_t colour_capacity = 30;   // current_colour is cut here

struct colour_state {
    bool ansi_enabled = false;    // the caller takes ANSI colour (graphics mode "Y")
    std::string current_colour;   // at most 30: the last sequence built; empty with colour off
    // SGR parameters of $DEFAULT$ (entry 0, set from PCBOARD.DAT) and of
    // $RED$ ... $GRAY$ (entries 1..8), at most 12 characters each.
    std::array<std::string, 9> colour_table = {"0",      "0;1;31", "0;1;32", "0;1;33", "0;1;34",
                                               "0;1;35", "0;1;36", "0;1;37", "0"};
};

inline colour_state g_colour;
inline void colour_reset() { g_colour = {}; }
// The caller takes ANSI colour from now on, or plain text.
inline void set_ansi_enabled(bool on) { g_colour.ansi_enabled = on; }

// ESC "[" params "m" into current_colour when ansi_enabled, else empty;
// returns current_colour.
std::string colour_sequence(std::string_view params);
// colour_sequence of colour_table[entry] (0..8; any other entry gives "").
std::string table_colour(int entry);
// Entry 0 from PCBOARD.DAT's default colour: intensity ";" colour, where an
// intensity of "1" is widened to "0;1".
void set_default_colour(std::string_view intensity, std::string_view colour_code);
// Sends table_colour(0) with emit_text.
void default_colour();
// One "@X" b f code (only code[2] and code[3] are read; a shorter code is
// invalid). @X00 saves the console's attribute and gives "", @XFF gives the
// saved attribute's colour, an invalid code gives "".
std::string atx_to_ansi(std::string_view code);
// The same, as a view of current_colour (or of nothing): valid until the
// colour changes again.
std::string_view atx_colour(std::string_view code);
// The same without touching current_colour: the sequence (constant data) and
// whether it would have become current_colour (a valid code other than
// @X00; with colour off the sequence is empty and current_colour would be
// emptied). @X00 still saves the attribute.
struct atx_code {
    std::string_view sequence;
    bool sets_current = false;
};
atx_code atx_lookup_any(std::string_view code);

// "0".."9" give 0..9, "A".."F" 10..15; lower-case letters land above 15 and
// anything below "0" wraps far above, so both count as invalid.
inline unsigned atx_nibble_value(char c) {
    unsigned value = static_cast<unsigned char>(c) - 48u;
    if (value > 9) value -= 7;
    return value;
}

// The sequence of every attribute, background * 16 + foreground, made at
// build time: a coloured screen has a code or two in every ten characters.
struct sgr_sequence {
    char bytes[16] = {};
    std::uint8_t size = 0;
};
extern const std::array<sgr_sequence, 256> sgr_sequences;

// The table's sequence of an ordinary colour for an ANSI caller (a valid
// code other than @X00 and @XFF, colour on), or none: those take
// atx_lookup_any.
inline const sgr_sequence* atx_ordinary(std::string_view code) {
    if (code.size() < 4 || !g_colour.ansi_enabled) return nullptr;
    const unsigned background = atx_nibble_value(code[2]);
    const unsigned foreground = atx_nibble_value(code[3]);
    if (background > 15 || foreground > 15 || (background | foreground) == 0 || (background & foreground) == 15)
        return nullptr;
    return &sgr_sequences[background * 16 + foreground];
}

// An ordinary colour for an ANSI caller straight from the table, where a
// display file meets one; @X00, @XFF, an invalid code and colour off take
// the whole way.
inline atx_code atx_lookup(std::string_view code) {
    if (const sgr_sequence* sequence = atx_ordinary(code))
        return {std::string_view(sequence->bytes, sequence->size), true};
    return atx_lookup_any(code);
}
// ESC "[2J" to caller and console, whatever the caller's colour setting;
// for an ANSI caller followed by ESC "[H".
void clear_screen();
// What a clear screen sends an ANSI caller: ESC [2J, then ESC [H, because
// an xterm-style terminal clears without moving the cursor.
inline constexpr std::string_view ansi_clear_screen = "\x1b[2J\x1b[H";
// ESC "[K", whatever the colour setting.
void clear_to_eol();
