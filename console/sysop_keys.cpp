/*
 * Reads a local key and hands it to sysop_key, which ignores it.
 */
#include "console/sysop_keys.h"

#include "console/local_keyboard.h"

void read_sysop_key() { sysop_key(local_read_key()); }
void sysop_key(std::uint8_t) {}
void lock_out() {}
void memory_report() {}
void input_file_prompt() {}
