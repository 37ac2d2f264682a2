// SPDX-License-Identifier: MIT
#include "bbs/services/xlat.h"

#include <string>

#include "bbs/state/door_state.h"
#include "core/file_layer.h"
#include "core/readbas.h"
#include "core/text_file.h"
#include "core/text_utils.h"
#include "display/display_files.h"
#include "display/more_prompt.h"
#include "display/output.h"
#include "fatal/trace_file.h"
#include "input/command_words.h"
#include "input/line_input.h"

namespace {

// Replaces the first word of the caller's input with the translation a table file gives for it.
// xlat takes the word off the command buffer, find_translation looks it up, and the word, changed
// or not, goes back in front of the rest. A missing table, or one without a matching line,
// therefore leaves the input as it was. A translation may also name a file to show before the
// remaining text takes the word's place.
constexpr std::size_t table_line_capacity = 129;
constexpr std::size_t answer_capacity = 128;

// A matched line may have nothing after its answer, so found, not an empty translation, tells
// whether there was a match.
struct table_match {
    bool found = false;
    std::string translation;
};

// The first line whose level the caller reaches and whose answer is `word`.
table_match find_translation(const std::string& path, const std::string& word) {
    table_match match;
    text_file table;
    assign_file(table, path);
    if (text_try_reset(table) != 0) return match;   // a table that cannot be read changes nothing
    // The line reader's comment character stays ";" for the rest of the run.
    set_comment_char(';');
    std::string line;
    while (!text_eof(table)) {
        text_read_line(table, line, table_line_capacity);
        strip_comment(line);
        // Passes over blank and comment lines, and a line holding only the DOS end-of-file
        // character.
        if (line.empty() || line == "\x1a") continue;
        std::string level;
        std::string answer;
        split_word(level, line);
        split_word(answer, line);
        if (answer.size() > answer_capacity) answer.resize(answer_capacity);
        // The answer must match exactly, case included, and the first fitting line wins, so the
        // order of lines in the table matters.
        if (digits_int(level) <= g_door.security_level && answer == word) {
            trim_left(line);
            trim_right(line);
            match = {true, line};
            break;
        }
    }
    text_close(table);
    return match;
}

}   // namespace

void xlat(std::string_view table_name) {
    next_command_word();
    if (!g_input.command_word.empty() && !table_name.empty()) {
        std::string path = std::string(table_name) + g_door.language_ext;
        // The table for the caller's language comes first; the plain name serves when there is
        // none.
        if (!dos_exists(path)) path = std::string(table_name);
        if (dos_exists(path)) {
            const table_match match = find_translation(path, g_input.command_word);
            if (match.found) {
                std::string translation = match.translation;
                if (g_trace.trace_on)
                    trace_write("[xlat: from=" + g_input.command_word + " to=" + translation + " " +
                                g_input.command_buffer + "]\r\n");
                if (translation.rfind("DISP-", 0) == 0) {
                    // "DISP-NEWS Q" shows NEWS and leaves Q as the word; with nothing after the
                    // file name, the word becomes empty.
                    translation.erase(0, 5);
                    std::string file_name;
                    split_word(file_name, translation);
                    disp_request(file_name);
                    if (paging_stopped()) press_enter();
                }
                set_command_word(translation);
            }
        }
    }
    // Reached on every path, because next_command_word has already taken the word out of the
    // buffer.
    unget_command_word();
}
