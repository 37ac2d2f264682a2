// SPDX-License-Identifier: MIT
#include "input/command_words.h"

#include <algorithm>
#include <string>

#include "core/text_utils.h"
#include "display/output.h"
#include "input/line_input.h"

namespace {

bool ends_word(char c) {
    return static_cast<unsigned char>(c) <= 32 || c == ';' || c == ',';
}

}  // namespace

void split_word(std::string& word, std::string& text) {
    trim_left(text);
    trim_right(text);
    std::size_t end = std::find_if(text.begin(), text.end(), ends_word) - text.begin();
    word = text.substr(0, std::min<std::size_t>(end, command_word_capacity));
    text.erase(0, std::min(end + 1, text.size()));
}

void next_command_word() {
    paging_next_command();
    input.command_word.clear();
    split_word(input.command_word, input.command_buffer);
    input.command_number = digits_int(input.command_word);
}

void unget_command_word() {
    if (!input.command_word.empty())
        input.command_buffer =
            (input.command_word + " " + input.command_buffer).substr(0, command_buffer_capacity);
    trim_right(input.command_buffer);
}
