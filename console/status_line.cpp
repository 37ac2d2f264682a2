/*
 * Passes local text and window changes on to the local screen; draw_status just records the page,
 * cut to eight bits.
 */
#include "console/status_line.h"

#include "console/local_screen.h"

void draw_status(int page) { status.last_status_page = static_cast<std::uint8_t>(page); }
void status_init() { caller_window(); }
void status_remove() { full_window(); }
void local_text(std::string_view text) { local_write(text); }
void local_char(char c) { local_write(std::string_view(&c, 1)); }
void local_space() { local_char(' '); }
void pad_to_column(int) {}
