#include "platform/terminal.h"

// FIXME: placeholder until the ncurses painter lands: no terminal.
terminal_mode terminal_open(terminal_mode, bool) { return terminal_mode::off; }
void terminal_close() {}
terminal_mode terminal_current_mode() { return terminal_mode::off; }
int terminal_rows() { return 25; }
int terminal_fd() { return -1; }
void terminal_paint_row(int, std::span<const terminal_cell>) {}
void terminal_show(int, int) {}
void terminal_stream(std::string_view) {}
void terminal_beep() {}
bool terminal_key_waiting() { return false; }
std::uint8_t terminal_read_key() { return 255; }
void terminal_suspend() {}
void terminal_resume() {}
