#include "platform/serial_line.h"

bool serial_line_open(std::string_view) { return false; }
void serial_line_close() {}
serial_line_kind serial_line_type() { return serial_line_kind::none; }
std::string serial_line_error() { return "not built yet"; }
int serial_line_read_fd() { return -1; }
int serial_line_write_fd() { return -1; }
int serial_line_read(std::span<std::uint8_t>) { return -1; }
int serial_line_write(std::span<const std::uint8_t>, std::span<const std::uint8_t>) { return -1; }
bool serial_line_output_pending() { return false; }
int serial_line_push() { return 0; }
bool serial_line_dcd() { return false; }
bool serial_line_cts() { return true; }
void serial_line_set_dtr(bool) {}
