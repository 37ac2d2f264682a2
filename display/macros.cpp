#include "display/macros.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "bbs/pcboard_dat.h"
#include "bbs/pcboard_records.h"
#include "bbs/pcboard_sys.h"
#include "display/colour_codes.h"
#include "display/macro_values.h"
#include "display/more_prompt.h"
#include "display/output.h"
#include "fatal/trace_file.h"
#include "core/text_utils.h"

namespace {

constexpr int restart_limit = 20;          // passes over the table per text
constexpr std::size_t replace_limit = 10;  // occurrences of one name per replacement
constexpr std::size_t value_capacity = 128;
constexpr std::size_t last_restarting = static_cast<std::size_t>(macro::bps);
constexpr std::size_t first_restarting = static_cast<std::size_t>(macro::param5);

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
    bool in_range = number >= 0 && number <= pcbdat.area_count;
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
        output.line_count = 1;
        return;
    case macro::clreol: replace_control(work, name, "\x1b[K"); return;
    case macro::nonstop: output.line_count = line_count_non_stop; break;
    case macro::more: force_more(); break;
    case macro::wait: press_enter(); break;
    case macro::beep: beep(); break;
    case macro::ifmember: expand_ifmember(work, at); return;
    case macro::atx: expand_colour_codes(work); return;
    default: return;   // a value: replace_value_at puts it in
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

constexpr std::size_t longest_name = [] {
    std::size_t longest = 0;
    for (std::string_view name : macro_names) longest = std::max(longest, name.size());
    return longest;
}();

// The names the text may hold with a mark in text[from, to): what a
// replacement adds to the set. A name it made (in the bytes it put in, or
// across either end of them with bytes that were there before) begins at
// most longest_name - 1 bytes before them.
name_set names_in_range(const std::string& text, std::size_t from, std::size_t to) {
    name_set names;
    const char* const data = text.data();
    const std::size_t last = std::min(to, text.size() == 0 ? 0 : text.size() - 1);
    for (std::size_t i = from; i < last; ++i) {
        const char c = data[i];
        if (c != '$' && c != '@') continue;
        const name_set& these = (c == '$' ? names_after_dollar : names_after_at)[static_cast<unsigned char>(data[i + 1])];
        names.bits[0] |= these.bits[0];
        names.bits[1] |= these.bits[1];
    }
    return names;
}

void add_names(name_set& names, const name_set& more) {
    names.bits[0] |= more.bits[0];
    names.bits[1] |= more.bits[1];
}

void drop_name(name_set& names, std::size_t index) {
    names.bits[index / 64] &= ~(std::uint64_t{1} << (index % 64));
}

bool holds_name(const name_set& names, std::size_t index) {
    return (names.bits[index / 64] >> (index % 64) & 1) != 0;
}

// A value macro's name replaced by its value (up to ten times, each
// occurrence the first from the start, the text cut at 255), the first
// occurrence already found at `at`. The names set stays one that holds every
// name the text holds (it may hold more, which the loop's search then does
// not find and drops): the names each replacement can have made are added to
// it. An occurrence after a replacement cannot begin before
// at - name.size() + 1, the text before that being unchanged and holding
// none, so a search from there that finds none shows the name gone.
void replace_value_at(std::string& work, name_set& names, std::size_t index, std::string_view value,
                      std::size_t at) {
    const std::string_view name = macro_names[index];
    value = value.substr(0, value_capacity);
    for (int round = 0; round < 10; ++round) {
        if (round > 0) {
            at = work.find(name, at >= name.size() ? at - name.size() + 1 : 0);
            if (at == std::string::npos) {
                drop_name(names, index);
                return;
            }
        }
        work.replace(at, name.size(), value);
        if (work.size() > text_capacity) work.resize(text_capacity);
        const std::size_t made_from = at >= longest_name - 1 ? at - (longest_name - 1) : 0;
        add_names(names, names_in_range(work, made_from, at + value.size()));
    }
}

// Whether the text is expanded by its value alone (the names found again
// after it through the set), or by an action or rule of its own.
bool replaced_by_value(macro m) {
    switch (m) {
    case macro::disp:
    case macro::cls:
    case macro::clreol:
    case macro::nonstop:
    case macro::more:
    case macro::wait:
    case macro::beep:
    case macro::ifmember:
    case macro::atx: return false;
    default: return true;
    }
}

// The working copies, one per level of expansion: a pause shown by @WAIT@
// expands texts of its own while the outer one is half done. Kept from one
// text to the next, so a line of a display file costs no allocation.
struct expansion_buffers {
    static constexpr int kept = 4;
    std::string buffers[kept];
    int depth = 0;
};
expansion_buffers expansion;

// Takes the level's buffer for the time of one expansion.
struct expansion_level {
    int level;
    expansion_level() : level(expansion.depth++) {}
    ~expansion_level() { --expansion.depth; }
    expansion_level(const expansion_level&) = delete;
    expansion_level& operator=(const expansion_level&) = delete;
};

bool has_macro_marks(const std::string& text) {
    return std::memchr(text.data(), '$', text.size()) != nullptr ||
           std::memchr(text.data(), '@', text.size()) != nullptr;
}

// With the trace on, a text in braces for a caller with a language set is
// kept as it stands.
bool kept_for_trace(const std::string& text) {
    return trace_is_on() && pcbsys_char(pcbsys_field::language) != ' ' &&
           !text.empty() && text.front() == '{';
}

}  // namespace

void expand_macros(std::string& text) {
    if (!has_macro_marks(text) || kept_for_trace(text)) return;
    name_set names = names_in(text);
    if (names.bits[0] == 0 && names.bits[1] == 0) {
        // No name at all: only the cut.
        if (text.size() > text_capacity) text.resize(text_capacity);
        return;
    }
    // Our own working copy: a pause shown by @WAIT@ expands texts of its own.
    const expansion_level level;
    std::string spare;
    std::string& work = level.level < expansion_buffers::kept ? expansion.buffers[level.level] : spare;
    work.reserve(text_capacity * 2);
    work.assign(text, 0, text_capacity);

    int restarts = 1;
    for (std::size_t index = first_restarting; index <= last_restarting; ++index) {
        index = next_name(names, index);
        if (index > last_restarting) break;
        const std::string_view name = macro_names[index];
        const std::size_t at = work.find(name);
        if (at == std::string::npos) {
            drop_name(names, index);
            continue;
        }
        const macro m = static_cast<macro>(index);
        if (replaced_by_value(m)) {
            if (auto value = macro_value(m)) replace_value_at(work, names, index, *value, at);
        } else {
            expand_one(work, m, at);
            names = names_in(work);
        }
        if (index > first_restarting && restarts < restart_limit) {
            ++restarts;
            index = first_restarting - 1;   // the loop's ++ makes it the first again
        }
    }
    if (holds_name(names, static_cast<std::size_t>(macro::disp))) {
        if (std::size_t at = work.find(macro_name(macro::disp)); at != std::string::npos)
            expand_one(work, macro::disp, at);
    }
    if (holds_name(names, static_cast<std::size_t>(macro::param2)) ||
        holds_name(names, static_cast<std::size_t>(macro::param3)) ||
        holds_name(names, static_cast<std::size_t>(macro::param4)))
        expand_parameters(work);
    text.assign(work);
}
