#include "comm/serial_port.h"

void comm_reset() { comm = {}; }
void com_open() {}
void com_close() {}
void com_send(std::string_view) {}
bool com_char_ready() { return false; }
std::uint8_t com_get_char() { return lost_key; }
bool carrier_present() { return false; }
void com_flush() {}
void com_throttle() {}
void com_dtr_off() {}
void com_dtr_on() {}
void cancel_output() {}
void com_service() {}
