#include "tests/support/reset.h"

void reset_game_modules() {
}
