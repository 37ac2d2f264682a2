/*
 * Gives the three log and printer calls empty bodies, so calling them has no effect.
 */
#include "bbs/caller_log.h"

void log_message(std::string_view, bool) {}
void log_line(std::string_view) {}
void printer_line(std::string_view) {}
