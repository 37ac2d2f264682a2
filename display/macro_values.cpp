// SPDX-License-Identifier: MIT
#include "display/macro_values.h"

#include <span>

#include "core/field_texts.h"
#include "core/text_utils.h"
#include "display/colour_codes.h"
#include "display/message_params.h"

namespace {

// Finds the text for a value macro in two steps: first what the display level has itself (the
// message parameters, the clock, the colour table and a few constants), then the installed
// caller_value. The expander also asks caller_text_macro whether to clean the value and mark it
// literal.
std::string grouped_word(std::uint16_t value) { return group_thousands(word_to_text(value)); }

std::optional<std::string> fixed_value(macro m) {
    const message_params_state& p = g_message_params;
    switch (m) {
    case macro::param2: return p.param2_text;
    case macro::param3: return p.param3_text;
    case macro::param4: return p.param4_text;
    case macro::param5: return grouped_word(p.param5_word);
    case macro::param6: return grouped_word(p.param6_word);
    case macro::param7: return group_thousands(long_to_text(p.param7_long));
    case macro::param8: return group_thousands(mbf_single_to_text(p.param8_single));
    // No conference names and no message base are known to the door.
    case macro::in_conf: return "";
    case macro::num_calls: return "-1";
    case macro::last_msg_no:
    case macro::msg_count: return "0";
    case macro::yes: return "YES";
    case macro::no: return "NO";
    case macro::sys_date: return date_text();
    case macro::sys_time: return time_text();
    case macro::default_colour: return table_colour(0);
    default: break;
    }
    // Needs red to gray to stay together and in order in the enum: red takes entry 1, yellow 3,
    // gray 8.
    if (m >= macro::red && m <= macro::gray)
        return table_colour(static_cast<int>(m) - static_cast<int>(macro::red) + 1);
    return std::nullopt;
}

}   // namespace

std::optional<std::string> macro_value(macro m) {
    // Even an empty text counts as found; only nullopt goes on to caller_value.
    if (auto value = fixed_value(m)) return value;
    if (g_macro_reactions.caller_value) return g_macro_reactions.caller_value(m);
    return std::nullopt;
}

// A macro left out of this list has its value searched again for names and @X codes, so a new one
// carrying typed text belongs here.
bool caller_text_macro(macro m) {
    switch (m) {
    case macro::connect_speed:
    case macro::bps:
    case macro::port_speed:
    case macro::first_name:
    case macro::first:
    case macro::name:
    case macro::user:
    case macro::city:
    case macro::data_phone:
    case macro::home_phone: return true;
    default: return false;
    }
}

void set_macro_reactions(const macro_reactions_state& reactions) { g_macro_reactions = reactions; }
