#include "bbs/shutdown.h"

#include "platform/process.h"

void door_exit() { process_exit(0); }
void log_off() {}
void log_minutes_used(std::int16_t) {}
void door_on_hangup() {}
