// SPDX-License-Identifier: MIT
#include "display/more_prompt.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "comm/serial_port.h"
#include "core/call.h"
#include "display/colour_codes.h"
#include "display/display_files.h"
#include "display/output.h"
#include "screen/local_screen.h"

namespace {

constexpr std::size_t prompt_capacity = 80;
constexpr int more_error_limit = 20;
constexpr int window_page_least = 10;   // a page length taken from the window size
constexpr int window_page_most = 200;

void read_answer(int erase_mode) {
    if (g_prompt_reactions.read_answer) g_prompt_reactions.read_answer(erase_mode);
}
void translate_answer(std::string_view table) {
    if (g_prompt_reactions.translate_answer) g_prompt_reactions.translate_answer(table);
}
std::string take_word() { return g_prompt_reactions.take_word ? g_prompt_reactions.take_word() : std::string(); }
void put_back_word() {
    if (g_prompt_reactions.put_back_word) g_prompt_reactions.put_back_word();
}
prompt_answer save_answer() {
    return g_prompt_reactions.save_answer ? g_prompt_reactions.save_answer() : prompt_answer{};
}
void restore_answer(const prompt_answer& answer) {
    if (g_prompt_reactions.restore_answer) g_prompt_reactions.restore_answer(answer);
}
void count_input_error(int limit) {
    if (g_prompt_reactions.count_input_error) g_prompt_reactions.count_input_error(limit);
}
void time_check() {
    if (g_prompt_reactions.time_check) g_prompt_reactions.time_check();
}
void show_time() {
    if (g_prompt_reactions.show_time) g_prompt_reactions.show_time();
}
prompt_caller caller() { return g_prompt_reactions.caller ? g_prompt_reactions.caller() : prompt_caller{}; }

// The answer line emptied, and with `word_too` the word taken from it.
void clear_answer(bool word_too) {
    prompt_answer answer = save_answer();
    answer.line.clear();
    if (word_too) answer.word.clear();
    restore_answer(answer);
}

// The caller's own page length; when the drop file gives none, the rows of
// the window the caller's line told, less the row the prompt takes; with
// neither, what the hand-over takes for a caller it knows nothing of.
int page_length(const prompt_caller& paging) {
    if (paging.page_length != 0) return paging.page_length;
    int rows = com_window_rows();
    return rows == 0 ? paging.page_length_unknown : std::clamp(rows - 1, window_page_least, window_page_most);
}

// Full-screen ANSI output that places the cursor keeps the count in step
// with the real screen: the row the cursor is on is the lines used.
void follow_placed_cursor() {
    if (!g_console.cursor_placed) return;
    const int row = where_y();
    paging_status& paging = g_output.paging;
    if (row > 1 && row < g_console.status_row && paging.state == paging_state::counting && paging.count > 1 &&
        paging.count < 100)
        paging.count = static_cast<std::int16_t>(row + 1);
}

bool begins_with(const std::string& word, char c) { return !word.empty() && word[0] == c; }

// One showing of the More prompt and what the answer does. Returns true to
// stop (the loop is left), false to go on; `again` asks once more.
struct more_answer {
    bool stop = false;
    bool again = false;
};

more_answer ask_more_once(std::string& saved_buffer) {
    count_input_error(more_error_limit);
    paging_restart();
    if (g_call.exit_reason != 'K') show_time();
    pause_prompt("More:", "(Enter) or (Y)es, (N)o, (NS)non-stop? ");
    paging_restart();
    std::string word = take_word();
    if (word.empty() || word[0] == 'Y') return {};
    if (!begins_with(word, 'N') && !begins_with(word, 'F') && !begins_with(word, '?')) {
        // A command typed here stops the listing and runs next.
        put_back_word();
        word = "NO";
    }
    if (begins_with(word, 'N') || g_call.dropped) {
        if (word.size() > 1 && word[1] == 'S') {
            paging_non_stop();
            return {};
        }
        const std::string line = save_answer().line;
        if (!line.empty()) saved_buffer = line;
        paging_stop();
        return {true, false};
    }
    if (word == "?") show_help_file("ORVMORE");
    if (begins_with(word, 'F')) clear_answer(false);
    return {false, true};
}

bool show_more_prompt() {
    prompt_answer saved = save_answer();
    const std::string saved_colour = g_colour.current_colour;
    count_input_error(0);
    more_answer answer;
    do {
        answer = ask_more_once(saved.line);
    } while (answer.again);
    restore_answer(saved);
    g_colour.current_colour = saved_colour;
    emit_text(g_colour.current_colour);
    forget_placed_cursor();
    return answer.stop;
}

std::string_view cut_prompt(std::string_view text) { return text.substr(0, prompt_capacity); }

}   // namespace

bool more_check() {
    time_check();
    if (g_call.dropped || paging_stopped()) return true;
    follow_placed_cursor();
    const prompt_caller paging = caller();
    const int length = page_length(paging);
    // Non-stop and the log-off screen never page.
    if (paging.pauses_disabled || length <= 5 || !paging_counting() || g_output.paging.count <= length) return false;
    return show_more_prompt();
}

void show_prompt(std::string_view prompt, std::string_view options) {
    std::string text = "$YELLOW$";
    text += cut_prompt(prompt);
    text += " $GREEN$";
    text += cut_prompt(options);
    display_text(text);
}

void pause_prompt(std::string_view prompt, std::string_view options) {
    show_prompt(prompt, options);
    read_answer(1);
    translate_answer("ORVXMORE");
    paging_restart();
}

void press_enter() {
    new_line();
    clear_answer(true);
    pause_prompt("Press (Enter) to continue:", "");
}

void force_more() {
    forget_placed_cursor();
    g_output.paging = {paging_state::counting, static_cast<std::int16_t>(page_length(caller()) + 1)};
}

void pause_unless_expert() {
    const prompt_caller paging = caller();
    if (!paging.expert && paging_counting() && g_output.paging.count > 1 && !paging.pauses_disabled) press_enter();
}

void ask_line(std::string_view prompt, std::string_view options) {
    show_prompt(prompt, options);
    read_answer(0);
}

void ask_optional(std::string_view prompt) { ask_line(prompt, "(Enter)=none? "); }

std::string answer_line() { return save_answer().line; }

std::string take_answer_line() {
    prompt_answer answer = save_answer();
    std::string line = std::move(answer.line);
    answer.line.clear();
    restore_answer(answer);
    return line;
}

void set_prompt_reactions(const prompt_reactions_state& reactions) { g_prompt_reactions = reactions; }
