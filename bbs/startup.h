#pragma once
// Runs first: on return the caller's PCBoard data and USERS record are
// loaded, output reaches caller and console, and door.call_dropped tells
// whether the caller is still there. A start-up failure ends the program.
void door_startup();
