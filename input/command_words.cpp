// SPDX-License-Identifier: MIT
#include "input/command_words.h"

#include <algorithm>
#include <string>

#include "core/text_utils.h"
#include "display/output.h"
#include "input/line_input.h"

namespace {

// Words come off the front of one shared line, so each take shortens what the next one sees.
bool ends_word(char c) { return static_cast<unsigned char>(c) <= 32 || c == ';' || c == ','; }

}   // namespace

void split_word(std::string& word, std::string& text) {
    trim_left(text);
    trim_right(text);
    std::size_t end = std::find_if(text.begin(), text.end(), ends_word) - text.begin();
    word = text.substr(0, std::min<std::size_t>(end, command_word_capacity));
    // The separator goes too: "R;5" leaves "5", while "A;;B" gives an empty second word.
    // Characters of a word past 128 are lost.
    text.erase(0, std::min(end + 1, text.size()));
}

void next_command_word() {
    paging_next_command();
    g_input.command_word.clear();
    split_word(g_input.command_word, g_input.command_buffer);
    g_input.command_number = digits_int(g_input.command_word);
}

std::string take_next_command_word() {
    next_command_word();
    return g_input.command_word;
}

void unget_command_word() {
    // Whatever separator was taken returns as a space. command_word stays set, so a second call
    // would put it back twice.
    if (!g_input.command_word.empty())
        g_input.command_buffer =
            (g_input.command_word + " " + g_input.command_buffer).substr(0, command_buffer_capacity);
    trim_right(g_input.command_buffer);
}
