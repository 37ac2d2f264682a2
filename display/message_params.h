// SPDX-License-Identifier: MIT
// The numbered message parameters: set just before a text that names them
// ($2$ ... $8S$) is shown.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr std::size_t param_text_capacity = 128;

struct message_params_state {
    std::string param2_text;                       // $2$, at most 128
    std::string param3_text;                       // $3$, at most 128
    std::string param4_text;                       // $4$, at most 128
    std::uint16_t param5_word = 0;                 // $5W$
    std::uint16_t param6_word = 0;                 // $6W$
    std::int32_t param7_long = 0;                  // $7L$
    std::array<std::uint8_t, 4> param8_single{};   // $8S$, a BASIC single (MBF)
};

inline message_params_state g_message_params;
inline void message_params_reset() { g_message_params = {}; }

// $2$, $3$ or $4$ (number 2..4) becomes the text, cut to
// param_text_capacity; another number changes nothing.
void set_message_text(int number, std::string_view text);
// $5W$ or $6W$ (number 5 or 6); another number changes nothing.
void set_message_word(int number, std::uint16_t value);
inline void set_message_long(std::int32_t value) { g_message_params.param7_long = value; }   // $7L$
