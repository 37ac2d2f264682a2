// The output channel: every text to the caller and the local screen.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr std::size_t text_capacity = 255;          // every text is cut here
inline constexpr std::size_t type_ahead_capacity = 128;    // local keys kept while output runs

// line_count carries the paging state as well as the count:
//   below 1000   counting; a More prompt falls due above the page length
//   1000..1999   stopped by the caller ("N" at a More prompt)
//   2000 and up  aborted (Ctrl-K) or the caller's screen written over
//   negative     non-stop
// Counting never moves a count from one range into the next: a count of 1000
// or more is only ever set, so output without pauses runs to its end.
inline constexpr std::int16_t line_count_stopped = 1000;
inline constexpr std::int16_t line_count_aborted = 2000;
inline constexpr std::int16_t line_count_ctrl_k = 9000;    // emit_text shows "^K" above 8000
inline constexpr std::int16_t line_count_non_stop = -30000;
inline constexpr std::int16_t line_count_logoff = -10000;

struct output_state {
    std::int16_t line_count = 0;    // lines since the last pause; also the stop/abort/non-stop state
    std::string current_line;       // at most 255: sent since the last text that began with CR
    std::string local_type_ahead;   // at most 128: local keys typed while output ran
    bool printer_echo = false;      // copy every text to the printer (sysop's Alt-P)
};

inline output_state output;
inline void output_reset() { output = {}; }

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
// One more line for the More prompt, within the range line_count is in.
void count_line();
