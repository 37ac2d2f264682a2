#include "display/macros.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "display/colour_codes.h"
#include "display/display_settings.h"
#include "display/macro_values.h"
#include "display/more_prompt.h"
#include "display/output.h"
#include "core/text_utils.h"

namespace {

constexpr int restart_limit = 20;          // passes over the table per text
constexpr std::size_t replace_limit = 10;  // occurrences of one name per replacement
constexpr std::size_t value_capacity = 128;
constexpr std::size_t last_restarting = static_cast<std::size_t>(macro::bps);
constexpr std::size_t first_restarting = static_cast<std::size_t>(macro::param5);

void replace_value(std::string& work, std::string_view name, std::string_view value) {
    replace_text(work, name, value.substr(0, value_capacity));
}

// The name stands for a control sequence (@CLS@, $CLREOL$): its first ten
// occurrences become the sequence, up to ten more vanish.
void replace_control(std::string& work, std::string_view name, std::string_view sequence) {
    replace_text(work, name, sequence);
    replace_text(work, name, "");
}

// "@X" b f codes, the first one first, each exact code replaced wherever it
// stands. A code cut short by the end of the text is invalid and vanishes.
// The loop ends: a colour result starts with ESC and ends with "m", so it
// never forms a new "@X" with its neighbours, and an empty result shortens
// the text.
void expand_colour_codes(std::string& work) {
    std::size_t at;
    while ((at = work.find("@X")) != std::string::npos) {
        std::string code = work.substr(at, 4);
        replace_text(work, code, code.size() < 4 ? std::string() : atx_to_ansi(code));
    }
}

// Only conference 0, the main board, exists, and every caller belongs to it.
bool member_of_conference(std::int32_t number) {
    return number == 0;
}

// "$IFMEMBER-" digits and one closing character: the digits and that
// character go, and the name becomes "YES" or "NO ". Only the occurrence
// whose digits were taken is answered; the others come on later passes.
// A conference beyond the highest one answers "NO ": left in the text, the
// name would eat the characters after it on every pass.
void expand_ifmember(std::string& work, std::size_t at) {
    std::size_t after = at + macro_name(macro::ifmember).size();
    std::int32_t number = 0;
    while (after < work.size() && work[after] >= '0' && work[after] <= '9') {
        if (number < 100000) number = number * 10 + (work[after] - '0');
        work.erase(after, 1);
    }
    if (after < work.size()) work.erase(after, 1);
    bool in_range = number >= 0 && number <= display_settings.caller.area_count;
    bool member = in_range && member_of_conference(number);
    work.replace(at, macro_name(macro::ifmember).size(), member ? "YES" : "NO ");
    if (work.size() > text_capacity) work.resize(text_capacity);
}

void expand_one(std::string& work, macro m, std::size_t at) {
    std::string_view name = macro_name(m);
    switch (m) {
    case macro::disp: return;   // recognised and left as it stands
    case macro::cls:
        // A plain caller's terminal clears at the form feed.
        replace_control(work, name, colour.ansi_enabled ? ansi_clear_screen : "\x1b[2J\f");
        paging_restart();
        return;
    case macro::clreol: replace_control(work, name, "\x1b[K"); return;
    case macro::nonstop: paging_non_stop(); break;
    case macro::more: force_more(); break;
    case macro::wait: press_enter(); break;
    case macro::beep: beep(); break;
    case macro::ifmember: expand_ifmember(work, at); return;
    case macro::atx: expand_colour_codes(work); return;
    default:
        if (auto value = macro_value(m)) replace_value(work, name, *value);
        return;
    }
    // An action is taken once; up to ten occurrences of its name vanish.
    replace_text(work, name, "");
}

// $2$, $3$ and $4$ in one scan from the left: a value is never searched
// again, so names and @X codes inside a parameter show as they are, and a
// value that holds its own name is put in once.
void expand_parameters(std::string& work) {
    const std::string* values[3] = {&message_params.param2_text, &message_params.param3_text,
                                    &message_params.param4_text};
    std::size_t replaced[3] = {0, 0, 0};
    std::size_t at = 0;
    while ((at = work.find('$', at)) != std::string::npos) {
        int which = -1;
        if (at + 2 < work.size() && work[at + 2] == '$' && work[at + 1] >= '2' && work[at + 1] <= '4')
            which = work[at + 1] - '2';
        if (which < 0 || replaced[which] == replace_limit) {
            ++at;
            continue;
        }
        ++replaced[which];
        std::string_view value = std::string_view(*values[which]).substr(0, value_capacity);
        work.replace(at, 3, value);
        at += value.size();
        if (work.size() > text_capacity) work.resize(text_capacity);
    }
}

// The names the text may hold: every name begins with '$' or '@' and a
// second character, so a name whose first two characters the text does not
// hold is not searched for (a line with a macro or two is otherwise searched
// seventy times per pass). One bit per name, by its place in the table.
struct name_set {
    std::uint64_t bits[2] = {0, 0};
};
static_assert(macro_count <= 128);

static_assert([] {
    for (std::string_view name : macro_names)
        if (name.size() < 2 || (name[0] != '$' && name[0] != '@')) return false;
    return true;
}(), "every name begins with '$' or '@' and a second character");

// The names that begin with the mark and each second character.
constexpr std::array<name_set, 256> names_after(char mark) {
    std::array<name_set, 256> table{};
    for (std::size_t index = 0; index < macro_count; ++index) {
        const std::string_view name = macro_names[index];
        if (name[0] != mark) continue;
        table[static_cast<unsigned char>(name[1])].bits[index / 64] |= std::uint64_t{1} << (index % 64);
    }
    return table;
}

constexpr std::array<name_set, 256> names_after_dollar = names_after('$');
constexpr std::array<name_set, 256> names_after_at = names_after('@');

name_set names_in(const std::string& text) {
    name_set names;
    const char* const end = text.data() + text.size();
    for (char mark : {'$', '@'}) {
        const std::array<name_set, 256>& after = mark == '$' ? names_after_dollar : names_after_at;
        for (const char* at = text.data(); at < end;) {
            at = static_cast<const char*>(std::memchr(at, mark, static_cast<std::size_t>(end - at)));
            if (at == nullptr) break;
            if (++at < end) {
                const name_set& these = after[static_cast<unsigned char>(*at)];
                names.bits[0] |= these.bits[0];
                names.bits[1] |= these.bits[1];
            }
        }
    }
    return names;
}

// The first name of the set at or after `index`; macro_count when none is.
std::size_t next_name(const name_set& names, std::size_t index) {
    for (; index < 128; index = (index / 64 + 1) * 64) {
        const std::uint64_t left = names.bits[index / 64] >> (index % 64);
        if (left != 0) return std::min(index + static_cast<std::size_t>(std::countr_zero(left)), macro_count);
    }
    return macro_count;
}

bool has_macro_marks(const std::string& text) {
    return std::memchr(text.data(), '$', text.size()) != nullptr ||
           std::memchr(text.data(), '@', text.size()) != nullptr;
}

// With the trace on, a text in braces for a caller with a language set is
// kept as it stands.
bool kept_for_trace(const std::string& text) {
    return display_settings.trace_on && display_settings.screen.caller_language &&
           !text.empty() && text.front() == '{';
}

}  // namespace

void expand_macros(std::string& text) {
    if (!has_macro_marks(text) || kept_for_trace(text)) return;
    // Our own working copy: a pause shown by @WAIT@ expands texts of its own.
    std::string work;
    work.reserve(text_capacity * 2);
    work.assign(text, 0, text_capacity);

    int restarts = 1;
    name_set names = names_in(work);
    for (std::size_t index = first_restarting; index <= last_restarting; ++index) {
        index = next_name(names, index);
        if (index > last_restarting) break;
        std::size_t at = work.find(macro_names[index]);
        if (at == std::string::npos) continue;
        expand_one(work, static_cast<macro>(index), at);
        names = names_in(work);
        if (index > first_restarting && restarts < restart_limit) {
            ++restarts;
            index = first_restarting - 1;   // the loop's ++ makes it the first again
        }
    }
    if (std::size_t at = work.find(macro_name(macro::disp)); at != std::string::npos)
        expand_one(work, macro::disp, at);
    expand_parameters(work);
    text = std::move(work);
}
