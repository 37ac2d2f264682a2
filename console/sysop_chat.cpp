/*
 * Gives the sysop chat an empty body, so it returns at once.
 */
#include "console/sysop_chat.h"

void sysop_chat() {}
