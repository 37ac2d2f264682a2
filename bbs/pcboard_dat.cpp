#include "bbs/pcboard_dat.h"

void read_pcboard_dat() {}
