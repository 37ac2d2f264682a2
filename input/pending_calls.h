// Calls into modules whose headers do not declare them yet. Each line moves
// to the owner's header include once it is there.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// console/local_keyboard.h
bool local_key_pressed();
std::uint8_t local_read_key();      // an extended key reads as 0, then its scan code
// console/sysop_keys.h
void read_sysop_key();              // reads the scan code after the 0 and acts on it
// console/status_line.h
void draw_status(int page);
// console/node_status.h
void poll_chat_request();
// console/local_screen.h
void local_write(std::string_view text);    // the local screen only
int where_x();                      // the local cursor's column, from 1

// dosio/waits.h
void give_time_slice();
// dosio/text_utils.h
void upper_in_place(std::string& text);
void trim_left(std::string& text);
void trim_right(std::string& text);
std::int16_t digits_int(std::string_view text);
// dosio/file_layer.h
int dos_read(int handle, void* buffer, std::uint16_t count);
