// The output channel: every text to the caller and the local screen.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

struct output_state {
    std::int16_t line_count = 0;    // lines since the last pause; also the stop/abort/non-stop state
    std::string current_line;       // at most 255: sent since the last text that began with CR
    std::string local_type_ahead;   // at most 128: local keys typed while output ran
};

inline output_state output;
inline void output_reset() { output = {}; }

void emit_text(std::string_view text);
void display_text(std::string_view text);   // macros and @X codes expanded; no line end
void display_line(std::string_view text);   // display_text then new_line
void new_line();                            // CR LF; notices a lost carrier
