// The scripted caller's line for unit tests.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

void fake_serial_reset();
void fake_serial_feed(std::string_view bytes);      // the caller types these
std::string fake_serial_sent();                     // everything written to the line so far
void fake_serial_clear_sent();
void fake_serial_set_carrier(bool present);         // false: DCD drops and reads see a hang-up
void fake_serial_set_cts(bool present);
void fake_serial_set_room(std::size_t bytes);       // the line takes at most this many more bytes
bool fake_serial_dtr();                             // the DTR line as the driver left it
int fake_serial_writes();                           // write calls that took bytes
bool fake_serial_is_open();
