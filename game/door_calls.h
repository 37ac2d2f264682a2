// Everything the game uses of the door toolkit, and nothing else.
#pragma once
#include "bbs/caller_log.h"        // log_message: a win that could not be recorded
#include "bbs/door_state.h"        // door: call_dropped, exit_reason, door_name, config_file_name
#include "bbs/pcboard_records.h"   // pcb: user_record, graphics_mode
#include "bbs/shutdown.h"          // door_exit
#include "bbs/startup.h"           // door_startup
#include "bbs/time_limits.h"       // show_time
#include "core/file_layer.h"      // dos_exists
#include "core/file_lock.h"       // lock_file_acquire, lock_file_release: one node at a time on the score file
#include "core/text_file.h"       // assign_file and the text operations
#include "core/text_utils.h"      // int_to_text, pad_right, pad_left, date_text, time_text
#include "core/waits.h"           // delay_ms
#include "display/colour_codes.h"  // clear_screen
#include "display/display_files.h" // show_display_file
#include "display/more_prompt.h"   // press_enter
#include "display/output.h"        // display_text, display_line, new_line
#include "fatal/fatal_error.h"     // report_error, runtime_io_error: a busy or damaged score file
#include "input/line_input.h"      // read_command, next_command_word, input.command_*
#include "platform/clock.h"        // clock_now: the time of day that seeds the dice
#include "screen/local_screen.h"  // local_clear
