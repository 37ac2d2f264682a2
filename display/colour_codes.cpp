// SPDX-License-Identifier: MIT
#include "display/colour_codes.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "display/output.h"
#include "screen/local_screen.h"

namespace {

// SGR parameters by PC attribute nibble (bit 0 blue, 1 green, 2 red, 3 bright
// for the foreground, blink for the background). Every sequence starts with
// the reset "0", which already is light grey on black, so foreground 7 and
// background 0 add nothing.
constexpr std::string_view foreground_codes[16] = {";30",   ";34",   ";32",   ";36",   ";31",   ";35",   ";33",   "",
                                                   ";1;30", ";1;34", ";1;32", ";1;36", ";1;31", ";1;35", ";1;33", ";1"};
constexpr std::string_view background_codes[16] = {"",   ";44",   ";42",   ";46",   ";41",   ";45",   ";43",   ";47",
                                                   ";5", ";5;44", ";5;42", ";5;46", ";5;41", ";5;45", ";5;43", ";5;47"};

}   // namespace

// The header's extern declaration gives this constexpr table external linkage, so other files can
// index it. Attribute 0x1E takes foreground 14 (";1;33") and background 1 (";44"), giving ESC
// "[0;1;33;44m". The longest entry is 3 + 5 + 5 + 1 = 14 bytes, within the 16 of sgr_sequence.
constexpr std::array<sgr_sequence, 256> sgr_sequences = [] {
    std::array<sgr_sequence, 256> table{};
    for (unsigned attr = 0; attr < 256; ++attr) {
        sgr_sequence& entry = table[attr];
        auto put = [&](std::string_view part) {
            for (char c : part) entry.bytes[entry.size++] = c;
        };
        put("\x1b[0");
        put(foreground_codes[attr & 0x0F]);
        put(background_codes[attr >> 4]);
        put("m");
    }
    return table;
}();

std::string colour_sequence(std::string_view params) {
    std::string& current = g_colour.current_colour;
    if (!g_colour.ansi_enabled) {
        // An earlier colour must not outlive the switch to plain text.
        current.clear();
        return current;
    }
    // Made whole and stored at once: a colour word costs one copy.
    char sequence[colour_capacity];
    // ESC and "[" take two of the 30 bytes, so at most 28 of params are copied.
    const std::size_t taken = std::min(params.size(), colour_capacity - 2);
    sequence[0] = '\x1b';
    sequence[1] = '[';
    std::memcpy(sequence + 2, params.data(), taken);
    std::size_t size = 2 + taken;
    if (size < colour_capacity) sequence[size++] = 'm';
    current.assign(sequence, size);
    return current;
}

std::string table_colour(int entry) {
    if (entry < 0 || entry >= static_cast<int>(g_colour.colour_table.size())) return {};
    std::string result = colour_sequence(g_colour.colour_table[static_cast<std::size_t>(entry)]);
    // An entry within the 12-character limit makes at most 15 bytes and passes whole.
    if (result.size() > 20) result.resize(20);
    return result;
}

void set_default_colour(std::string_view intensity, std::string_view colour_code) {
    // The leading 0 resets blink and background before bold: "1" and "33" give "0;1;33".
    std::string params(intensity == "1" ? std::string_view("0;1") : intensity);
    params.append(";").append(colour_code);
    if (params.size() > 12) params.resize(12);
    g_colour.colour_table[0] = std::move(params);
}

// Building the sequence also makes it current_colour.
void default_colour() { emit_text(table_colour(0)); }

atx_code atx_lookup_any(std::string_view code) {
    if (code.size() < 4) return {};
    unsigned background = atx_nibble_value(code[2]);
    unsigned foreground = atx_nibble_value(code[3]);
    // Tested before the colour setting, so @X00 saves the attribute for a plain-text caller too.
    if (background == 0 && foreground == 0) {
        save_attr();
        return {};
    }
    // A saved 0x1E becomes background 1, foreground 14 and goes on as @X1E would. A saved 0 gives
    // entry 0 of the table, since the @X00 test is already behind.
    if (background == 15 && foreground == 15) {
        std::uint8_t attr = g_console.saved_attr;
        foreground = attr & 0x0F;
        background = attr >> 4;
    }
    if (background > 15 || foreground > 15) return {};
    // Only valid codes get here: the empty sequence with true makes atx_colour empty
    // current_colour, while an invalid code leaves it alone.
    if (!g_colour.ansi_enabled) return {{}, true};
    const sgr_sequence& sequence = sgr_sequences[background * 16 + foreground];
    // atx_colour stores the sequence without cutting it, so the limit is checked at build time.
    static_assert(sizeof sequence.bytes <= colour_capacity);
    return {std::string_view(sequence.bytes, sequence.size), true};
}

std::string_view atx_colour(std::string_view code) {
    const atx_code converted = atx_lookup(code);
    // @X00 and invalid codes keep the colour already current.
    if (!converted.sets_current) return {};
    g_colour.current_colour.assign(converted.sequence);
    return g_colour.current_colour;
}

// The copy stays good after the next colour change, unlike the view.
std::string atx_to_ansi(std::string_view code) { return std::string(atx_colour(code)); }

void clear_screen() { emit_text(g_colour.ansi_enabled ? ansi_clear_screen : "\x1b[2J"); }

void clear_to_eol() { emit_text("\x1b[K"); }
