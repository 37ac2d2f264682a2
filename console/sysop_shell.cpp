#include "console/sysop_shell.h"

void sysop_shell() {}
