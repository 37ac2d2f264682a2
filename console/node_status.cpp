/*
 * Gives three console calls empty bodies, so each returns at once.
 */
#include "console/node_status.h"

void node_list() {}
void poll_chat_request() {}
void touch_file(std::string_view) {}
