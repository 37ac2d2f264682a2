/*
 * Four entry points with empty bodies; calling one returns at once.
 */
#include "bbs/pcboard_sys.h"
#include "bbs/pcboard_records.h"

void read_pcboard_sys() {}
void load_pcboard_sys() {}
void write_pcboard_sys() {}
void blank_pcboard_sys() {}
