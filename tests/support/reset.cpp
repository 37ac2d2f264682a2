#include "tests/support/reset.h"

#include "bbs/startup.h"

void reset_all() {
    reset_fakes();
    reset_console_modules();
    reset_dosio_modules();
    reset_bbs_modules();
    reset_display_modules();
    reset_display_files_modules();
    reset_comm_modules();
    reset_input_modules();
    reset_fileareas_modules();
    reset_game_modules();
    install_reactions();   // as start-up does
}
