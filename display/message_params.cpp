// SPDX-License-Identifier: MIT
#include "display/message_params.h"

#include <algorithm>

void set_message_text(int number, std::string_view text) {
    // An own copy, made before any field changes, so `text` may even view the parameter being
    // replaced; 130 characters keep their first 128.
    std::string cut(text.substr(0, std::min(text.size(), param_text_capacity)));
    switch (number) {
    case 2: g_message_params.param2_text = std::move(cut); break;
    case 3: g_message_params.param3_text = std::move(cut); break;
    case 4: g_message_params.param4_text = std::move(cut); break;
    default: break;
    }
}

void set_message_word(int number, std::uint16_t value) {
    // At most one word changes; the other keeps its earlier value until set again or
    // message_params_reset.
    if (number == 5) g_message_params.param5_word = value;
    if (number == 6) g_message_params.param6_word = value;
}
