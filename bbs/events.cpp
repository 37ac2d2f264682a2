#include "bbs/events.h"

void start_event() {}
void request_pcboard_end() {}
