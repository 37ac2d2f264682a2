#include "tests/fakes/fake_serial.h"
#include "platform/serial_line.h"

void fake_serial_reset() {}
void fake_serial_feed(std::string_view) {}
std::string fake_serial_sent() { return {}; }
void fake_serial_clear_sent() {}
void fake_serial_set_carrier(bool) {}
void fake_serial_set_cts(bool) {}
void fake_serial_set_room(std::size_t) {}
bool fake_serial_dtr() { return false; }
int fake_serial_writes() { return 0; }
bool fake_serial_is_open() { return false; }

bool serial_line_open(std::string_view) { return false; }
void serial_line_close() {}
serial_line_kind serial_line_type() { return serial_line_kind::none; }
std::string serial_line_error() { return {}; }
int serial_line_read_fd() { return -1; }
int serial_line_write_fd() { return -1; }
int serial_line_read(std::span<std::uint8_t>) { return -1; }
int serial_line_write(std::span<const std::uint8_t>, std::span<const std::uint8_t>) { return -1; }
bool serial_line_output_pending() { return false; }
int serial_line_push() { return 0; }
bool serial_line_dcd() { return false; }
bool serial_line_cts() { return true; }
void serial_line_set_dtr(bool) {}
