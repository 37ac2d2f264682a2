// The More prompt that pages long output, and the prompts that share its look:
// "Press (Enter) to continue:", the yellow-and-green prompt line and the
// optional answer.
#pragma once
#include <string_view>

// Asked before each line of a listing; true means the output must stop
// (caller said N, Ctrl-K, carrier or time gone). Shows the More prompt when
// the caller's page is full. A command typed at the prompt stops the listing
// and waits in command_buffer as the next command.
bool more_check();
// The prompt line, an answer read with the line blanked afterwards, the
// answer passed through the ORVXMORE table; line_count is 1 afterwards.
// Prompt and options are each cut at 80 characters.
void pause_prompt(std::string_view prompt, std::string_view options);
// "Press (Enter) to continue:" and wait for the answer; typed-ahead words are
// dropped first, whatever is typed stays in command_buffer.
void press_enter();
// The next more_check shows the prompt.
void force_more();
// press_enter unless the caller is an expert, output is stopped or pauses
// are disabled.
void pause_unless_expert();
// "$YELLOW$" prompt " $GREEN$" options, no line end.
void show_prompt(std::string_view prompt, std::string_view options);
// show_prompt, then one command line read (ending with a line end).
void ask_line(std::string_view prompt, std::string_view options);
// ask_line with the options "(Enter)=none? ".
void ask_optional(std::string_view prompt);
