// SPDX-License-Identifier: MIT
// The More prompt that pages long output, and the prompts that share its look:
// "Press (Enter) to continue:", the yellow-and-green prompt line and the
// optional answer.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// Asked before each line of a listing; true means the output must stop
// (caller said N, Ctrl-K, carrier or time gone). Shows the More prompt when
// the caller's page is full. A command typed at the prompt stops the listing
// and waits in command_buffer as the next command.
bool more_check();
// The prompt line, an answer read with the line blanked afterwards, the
// answer passed through the ORVXMORE table; a fresh page afterwards.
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
// The caller's answer line as it stands (the rest of the command line); with
// take_answer_line it is emptied as well.
std::string answer_line();
std::string take_answer_line();

// The caller's answer line as the line editor keeps it, and the count of
// input errors: saved around the More prompt and put back after it.
struct prompt_answer {
    std::string line;                // the rest of the command line
    std::string word;                // the word last taken from it
    std::int16_t input_errors = 0;   // wrong answers in a row so far
};

// How the caller wants output paged, from the caller's record and the
// command line.
struct prompt_caller {
    int page_length = 0;            // as stored; 0 when none is given
    int page_length_unknown = 0;    // when none is given and the caller's window tells none
    bool expert = false;            // no "Press (Enter)" between screens
    bool pauses_disabled = false;   // no More prompts at all
};

// What the prompts run for the levels above them (the line editor, the
// answer tables, the time limits, the error count and the caller's record):
// installed once at start-up (set_prompt_reactions). One not installed is
// skipped (an answer read as empty, a caller with no page length).
struct prompt_reactions_state {
    void (*read_answer)(int erase_mode) = nullptr;                // one command line from the caller
    void (*translate_answer)(std::string_view table) = nullptr;   // its first word through a table file
    std::string (*take_word)() = nullptr;                         // the answer's next word, taken off the line
    void (*put_back_word)() = nullptr;                            // that word back in front of the line
    prompt_answer (*save_answer)() = nullptr;
    void (*restore_answer)(const prompt_answer& answer) = nullptr;
    void (*count_input_error)(int limit) = nullptr;   // limit 0 clears the count
    void (*time_check)() = nullptr;                   // the time-limit check, before each line of a listing
    void (*show_time)() = nullptr;                    // the time left, above the prompt
    prompt_caller (*caller)() = nullptr;
};
inline prompt_reactions_state g_prompt_reactions;
void set_prompt_reactions(const prompt_reactions_state& reactions);
