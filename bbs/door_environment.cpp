#include "bbs/door_environment.h"

void door_environment_init(int, char**) {}
void set_door_files() {}
