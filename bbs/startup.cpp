/*
 * Start-up entry points; door_units_init passes its arguments on to door_environment_init.
 */
#include "bbs/startup.h"

void door_units_init(int argc, char** argv) { door_environment_init(argc, argv); }
void door_startup() {}
void local_setup() {}
void choose_comm_driver() {}
