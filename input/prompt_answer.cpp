// SPDX-License-Identifier: MIT
#include "input/prompt_answer.h"

#include "input/input_errors.h"
#include "input/line_input.h"

// Pairs a read of three pieces of shared input state with their write-back through setters, so a
// nested question can use that state between.
prompt_answer save_prompt_answer() { return {g_input.command_buffer, g_input.command_word, g_input_errors.count}; }

void restore_prompt_answer(const prompt_answer& answer) {
    set_input_error_count(answer.input_errors);
    set_command_line(answer.line, answer.word);
}
