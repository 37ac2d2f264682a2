#pragma once
// ESC "[2J" to caller and console, whatever the caller's colour setting.
void clear_screen();
