// SPDX-License-Identifier: MIT
// The output channel: every text to the caller and the local screen.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr std::size_t text_capacity = 255;         // every text is cut here
inline constexpr std::size_t type_ahead_capacity = 128;   // local keys kept while output runs

// How output is paged: a state and, beside it, the lines counted in it.
// Counting never moves from one state into another: a count stops at 999
// and stays a count (output without pauses runs to its end), a stop stays a
// stop, an abort never grows into a second "^K", and non-stop stays non-stop
// however long the output runs. Read it through the struct or the small
// functions below; only display's verbs change it.
// In this order: every state from `stopped` on ends a listing, every state
// from `aborted` on stops output, so each test is one comparison.
enum class paging_state : std::uint8_t {
    counting,         // lines since the last pause; a More prompt falls due past the page length
    non_stop,         // no More prompt ("NS" or $NONSTOP$)
    logging_off,      // the log-off screen: no More prompt while the call ends
    stopped,          // the caller answered N at a More prompt: listings end until the next command
    aborted,          // Ctrl-K was shown, or the caller's screen was written over
    ctrl_k_pending,   // Ctrl-K was pressed: the next output shows "^K" and is aborted
};

inline constexpr std::int16_t paging_count_limit = 999;        // counting stops here
inline constexpr std::int16_t paging_non_stop_limit = 30000;   // lines counted without pauses

struct paging_status {
    paging_state state = paging_state::counting;
    // Counting: lines since the last pause. Non-stop and log-off: lines since
    // the state began. Stopped, aborted and Ctrl-K: 0.
    std::int16_t count = 0;
};

struct output_state {
    paging_status paging;           // written only through the paging verbs
    std::string current_line;       // at most 255: sent since the last text that began with CR
    std::string local_type_ahead;   // at most 128: local keys typed while output ran
    bool printer_echo = false;      // copy every text to the printer (sysop's Alt-P)
};

inline output_state g_output;
inline void output_reset() { g_output = {}; }

// The local type-ahead: the next key typed while output ran (none: 0 and
// false), the keys a sysop macro types, and forgetting them all.
inline bool take_type_ahead_key(std::uint8_t& key) {
    if (g_output.local_type_ahead.empty()) return false;
    key = static_cast<std::uint8_t>(g_output.local_type_ahead.front());
    g_output.local_type_ahead.erase(0, 1);
    return true;
}
inline void type_ahead(std::string_view keys) { g_output.local_type_ahead.assign(keys.substr(0, type_ahead_capacity)); }
inline void forget_type_ahead() { g_output.local_type_ahead.clear(); }
// The caller's line as it now stands after a prompt redrawn from the editor.
inline void set_current_line(std::string_view text) { g_output.current_line.assign(text.substr(0, text_capacity)); }
inline void set_printer_echo(bool on) { g_output.printer_echo = on; }

// The core: polls the local keyboard once, then sends the text (cut at 255)
// to the serial line, the trace file, the printer and the local console, in
// that order. An empty text is a pure keyboard poll.
void emit_text(std::string_view text);
void emit_char(char c);
void new_line();                            // CR LF; throttles, notices a lost carrier, counts the line
void plain_text(std::string_view text);     // sent unchanged: no macros, no colour codes
void plain_line(std::string_view text);     // plain_text then new_line
void display_text(std::string_view text);   // macros and @X codes expanded; no line end
void display_line(std::string_view text);   // display_text then new_line
void beep();                                // BEL
void emit_spaces(int count);                // 0..255 spaces as one text
// Blanks the line of an answered prompt; `answer_length` is the answer's length.
void erase_line(int answer_length);
// One more line for the More prompt, within the paging state it is in.
void count_line();

// The paging state as the levels above read it.
inline bool paging_ctrl_k_pending() { return g_output.paging.state == paging_state::ctrl_k_pending; }
// Ctrl-K pending or shown, or the screen written over: output stops.
inline bool paging_aborted() { return g_output.paging.state >= paging_state::aborted; }
// The caller stopped the output, or it was aborted: no more lines of a listing.
inline bool paging_stopped() { return g_output.paging.state >= paging_state::stopped; }
inline bool paging_counting() { return g_output.paging.state == paging_state::counting; }

// The verbs that change it.
void paging_restart();        // a fresh page: the prompt's line is its first
void paging_clear();          // a fresh page with no line on it yet (a call starts)
void paging_non_stop();       // no More prompt from here on
void paging_stop();           // the caller said N at a More prompt
void paging_abort();          // the caller's screen was written over: output stops, prompts redraw
void paging_ctrl_k();         // Ctrl-K: the next output shows "^K", then output stops
void paging_log_off();        // the log-off screen: never a More prompt
void paging_next_command();   // a new command: a stopped listing is over, a page begins
