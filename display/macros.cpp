// SPDX-License-Identifier: MIT
// Expansion goes over the table of names in its order, putting in the
// lowest name the text holds and starting again from the first (at most
// twenty times), so a name that a replacement makes out of a value and the
// text beside it is put in too (never one made with a caller's value: its
// bytes are marked literal). Most texts cannot make one: every mark in
// them begins a value's name (or lies inside one), and what follows each
// name is a character no name begins with there. Such a text is expanded in
// one pass from the left (expand_in_one_pass), the values looked up in the
// table's order, once per name; a value that is not stored, holds a mark or
// would take the text past 255 characters hands the text, as it stands at
// that name, to the passes. These search only the names whose first two
// characters the text holds (one bit per name, from a table by mark and
// second character); the set is kept up as values go in, and only the
// actions, @X and $IFMEMBER- make it afresh. Each level of expansion (a
// pause shown by @WAIT@ expands texts of its own) has a working buffer of
// its own, kept from one text to the next.
#include "display/macros.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <optional>
#include <string>

#include "core/byte_scan.h"
#include "core/text_utils.h"
#include "display/colour_codes.h"
#include "display/display_settings.h"
#include "display/macro_values.h"
#include "display/more_prompt.h"
#include "display/output.h"

namespace {

constexpr int restart_limit = 20;           // passes over the table per text
constexpr std::size_t replace_limit = 10;   // occurrences of one name per replacement
constexpr std::size_t value_capacity = 128;
constexpr std::size_t last_restarting = static_cast<std::size_t>(macro::bps);
constexpr std::size_t first_restarting = static_cast<std::size_t>(macro::param5);

// The text being expanded, in a buffer of its own that a replacement never
// outgrows (255 characters and a value of 128). A caller's value is put in
// as literal text: its bytes are marked, and no name or @X code is ever
// found over a marked byte, so what a caller typed stays those characters.
// The marks are looked at only once a literal value is in (`any_literal`).
struct work_text {
    static constexpr std::size_t room = text_capacity + value_capacity + 1;
    std::array<char, room> bytes;
    std::array<bool, room> literal;
    std::size_t size = 0;
    bool any_literal = false;

    std::string_view view() const { return {bytes.data(), size}; }
    void assign(std::string_view text) {
        size = std::min(text.size(), text_capacity);
        std::memcpy(bytes.data(), text.data(), size);
        any_literal = false;
    }
    // From here on the bytes [from, to) are literal text.
    void mark_literal(std::size_t from, std::size_t to) {
        if (!any_literal) literal.fill(false);
        any_literal = true;
        std::fill(literal.begin() + static_cast<std::ptrdiff_t>(from),
                  literal.begin() + static_cast<std::ptrdiff_t>(to), true);
    }
    bool holds_literal(std::size_t from, std::size_t to) const {
        return any_literal && std::find(literal.begin() + static_cast<std::ptrdiff_t>(from),
                                        literal.begin() + static_cast<std::ptrdiff_t>(to),
                                        true) != literal.begin() + static_cast<std::ptrdiff_t>(to);
    }
};

// The first occurrence of the name at or after `from` that takes in no
// literal byte; npos when none.
std::size_t find_name(const work_text& work, std::string_view name, std::size_t from) {
    if (work.size < name.size() || from > work.size - name.size()) return std::string::npos;
    const char* const data = work.bytes.data();
    const char* at = data + from;
    const char* const last = data + (work.size - name.size());   // where the last one could begin
    while (at <= last) {
        at = static_cast<const char*>(std::memchr(at, name[0], static_cast<std::size_t>(last - at) + 1));
        if (at == nullptr) return std::string::npos;
        if (at[1] == name[1] && std::memcmp(at + 2, name.data() + 2, name.size() - 2) == 0) {
            const auto found = static_cast<std::size_t>(at - data);
            if (!work.holds_literal(found, found + name.size())) return found;
        }
        ++at;
    }
    return std::string::npos;
}

// name_size characters at `at` become the value, the text cut at 255; a
// literal value's bytes are marked so.
void put_value(work_text& work, std::size_t at, std::size_t name_size, std::string_view value, bool literal = false) {
    char* const data = work.bytes.data();
    const std::size_t tail = work.size - at - name_size;
    if (value.size() != name_size) {
        std::memmove(data + at + value.size(), data + at + name_size, tail);
        if (work.any_literal)
            std::memmove(work.literal.data() + at + value.size(), work.literal.data() + at + name_size, tail);
    }
    if (!value.empty()) std::memcpy(data + at, value.data(), value.size());
    if (work.any_literal) std::fill_n(work.literal.begin() + static_cast<std::ptrdiff_t>(at), value.size(), false);
    if (literal && !value.empty()) work.mark_literal(at, at + value.size());
    work.size = std::min(at + value.size() + tail, text_capacity);
}

// Up to ten occurrences of the name, each the first from the start, become
// the text (as replace_text does on a string).
void replace_in_work(work_text& work, std::string_view name, std::string_view text) {
    for (int round = 0; round < 10; ++round) {
        const std::size_t at = find_name(work, name, 0);
        if (at == std::string::npos) return;
        put_value(work, at, name.size(), text);
    }
}

// A value macro's value as it is put in: a caller's text with every control
// code made control_stand_in, whatever record it came from.
std::optional<std::string> looked_up(macro m) {
    std::optional<std::string> value = macro_value(m);
    if (value && caller_text_macro(m)) make_caller_text(*value);
    return value;
}

// The name stands for a control sequence (@CLS@, $CLREOL$): its first ten
// occurrences become the sequence, up to ten more vanish.
void replace_control(work_text& work, std::string_view name, std::string_view sequence) {
    replace_in_work(work, name, sequence);
    replace_in_work(work, name, "");
}

// Only conference 0, the main board, exists, and every caller belongs to it.
bool member_of_conference(std::int32_t number) { return number == 0; }

// "$IFMEMBER-" digits and one closing character: the digits and that
// character go, and the name becomes "YES" or "NO ". Only the occurrence
// whose digits were taken is answered; the others come on later passes.
// A conference beyond the highest one answers "NO ": left in the text, the
// name would eat the characters after it on every pass.
void expand_ifmember(work_text& work, std::size_t at) {
    std::size_t after = at + macro_name(macro::ifmember).size();
    std::int32_t number = 0;
    while (after < work.size && work.bytes[after] >= '0' && work.bytes[after] <= '9') {
        if (number < 100000) number = number * 10 + (work.bytes[after] - '0');
        put_value(work, after, 1, "");
    }
    if (after < work.size) put_value(work, after, 1, "");
    bool in_range = number >= 0 && number <= g_display_settings.caller.area_count;
    bool member = in_range && member_of_conference(number);
    put_value(work, at, macro_name(macro::ifmember).size(), member ? "YES" : "NO ");
}

void expand_one(work_text& work, macro m, std::size_t at) {
    std::string_view name = macro_name(m);
    switch (m) {
    case macro::disp: return;   // recognised and left as it stands
    case macro::cls:
        // A plain caller's terminal clears at the form feed.
        replace_control(work, name, g_colour.ansi_enabled ? ansi_clear_screen : "\x1b[2J\f");
        paging_restart();
        return;
    case macro::clreol: replace_control(work, name, "\x1b[K"); return;
    case macro::nonstop: paging_non_stop(); break;
    case macro::more: force_more(); break;
    case macro::wait: press_enter(); break;
    case macro::beep: beep(); break;
    case macro::ifmember: expand_ifmember(work, at); return;
    case macro::atx:   // expand_colour_codes, on the working text
    default: return;   // a value: replace_value_at puts it in
    }
    // An action is taken once; up to ten occurrences of its name vanish.
    replace_in_work(work, name, "");
}

// $2$, $3$ and $4$ in one scan from the left: a value is never searched
// again, so names and @X codes inside a parameter show as they are, and a
// value that holds its own name is put in once. A "$2$" a caller typed is
// not a name.
void expand_parameters(work_text& work) {
    const std::string* values[3] = {&g_message_params.param2_text, &g_message_params.param3_text,
                                    &g_message_params.param4_text};
    std::size_t replaced[3] = {0, 0, 0};
    std::size_t at = 0;
    while (at + 2 < work.size) {
        const char* const data = work.bytes.data();
        const bool parameter = data[at] == '$' && data[at + 2] == '$' && data[at + 1] >= '2' && data[at + 1] <= '4';
        const int which = parameter ? data[at + 1] - '2' : 0;
        if (!parameter || replaced[which] == replace_limit || work.holds_literal(at, at + 3)) {
            ++at;
            continue;
        }
        ++replaced[which];
        std::string_view value = std::string_view(*values[which]).substr(0, value_capacity);
        put_value(work, at, 3, value, true);
        at += value.size();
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

static_assert(
    [] {
        for (std::string_view name : macro_names)
            if (name.size() < 2 || (name[0] != '$' && name[0] != '@')) return false;
        return true;
    }(),
    "every name begins with '$' or '@' and a second character");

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

name_set names_in(std::string_view text) {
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
name_set names_in_range(std::string_view text, std::size_t from, std::size_t to) {
    name_set names;
    const char* const data = text.data();
    const std::size_t last = std::min(to, text.empty() ? 0 : text.size() - 1);
    for (std::size_t i = from; i < last;) {
        if (i + 8 <= last) {
            const std::uint64_t word = load_8(data + i);
            if (!any_byte_is(word, '$') && !any_byte_is(word, '@')) {
                i += 8;
                continue;
            }
        }
        const char c = data[i];
        if (c == '$' || c == '@') {
            const name_set& these = (c == '$' ? names_after_dollar
                                              : names_after_at)[static_cast<unsigned char>(data[i + 1])];
            names.bits[0] |= these.bits[0];
            names.bits[1] |= these.bits[1];
        }
        ++i;
    }
    return names;
}

void add_names(name_set& names, const name_set& more) {
    names.bits[0] |= more.bits[0];
    names.bits[1] |= more.bits[1];
}

void drop_name(name_set& names, std::size_t index) { names.bits[index / 64] &= ~(std::uint64_t{1} << (index % 64)); }

bool holds_name(const name_set& names, std::size_t index) { return (names.bits[index / 64] >> (index % 64) & 1) != 0; }

// A value macro's name replaced by its value (up to ten times, each
// occurrence the first from the start, the text cut at 255), the first
// occurrence already found at `at`. The names set stays one that holds every
// name the text holds (it may hold more, which the loop's search then does
// not find and drops): the names each replacement can have made are added to
// it. An occurrence after a replacement cannot begin before
// at - name.size() + 1, the text before that being unchanged and holding
// none, so a search from there that finds none shows the name gone.
void replace_value_at(work_text& work, name_set& names, std::size_t index, std::string_view value, std::size_t at) {
    const std::string_view name = macro_names[index];
    const bool literal = caller_text_macro(static_cast<macro>(index));
    value = value.substr(0, value_capacity);
    for (int round = 0; round < 10; ++round) {
        if (round > 0) {
            at = find_name(work, name, at >= name.size() ? at - name.size() + 1 : 0);
            if (at == std::string::npos) {
                drop_name(names, index);
                return;
            }
        }
        put_value(work, at, name.size(), value, literal);
        const std::size_t made_from = at >= longest_name - 1 ? at - (longest_name - 1) : 0;
        add_names(names, names_in_range(work.view(), made_from, at + value.size()));
    }
}

// "@X" b f codes, the first one first, each exact code replaced wherever it
// stands (ten at a time, as a value is). A code cut short by the end of the
// text is invalid and vanishes. The loop ends: a colour result starts with
// ESC and ends with "m", so it never forms a new "@X" with its neighbours,
// and an empty result shortens the text.
// Each search starts where the last replacement could have made an
// occurrence: the text before that is unchanged and held none.
void expand_colour_codes(work_text& work) {
    constexpr std::string_view atx = macro_name(macro::atx);
    std::size_t from = 0;
    for (std::size_t at; (at = find_name(work, atx, from)) != std::string::npos;) {
        char bytes[4];
        const std::size_t size = std::min<std::size_t>(4, work.size - at);
        if (work.holds_literal(at, at + size)) {
            // A code the caller's text cuts short vanishes, as one the end cuts.
            std::size_t mine = atx.size();
            while (!work.holds_literal(at + mine, at + mine + 1)) ++mine;
            put_value(work, at, mine, "");
            from = at >= atx.size() - 1 ? at - (atx.size() - 1) : 0;
            continue;
        }
        std::memcpy(bytes, work.bytes.data() + at, size);
        const std::string_view code(bytes, size);
        const std::string_view sequence = size < 4 ? std::string_view() : atx_colour(code);
        std::size_t found = at;
        std::size_t lowest = at;   // an empty result can join a code left of the first
        for (int round = 0; round < 10 && found != std::string::npos; ++round) {
            put_value(work, found, code.size(), sequence);
            lowest = std::min(lowest, found);
            found = find_name(work, code, found >= size - 1 ? found - (size - 1) : 0);
        }
        from = lowest >= atx.size() - 1 ? lowest - (atx.size() - 1) : 0;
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

// No name is the beginning of another: where a name matches, a longer one
// cannot match by what follows it.
static_assert(
    [] {
        for (std::string_view shorter : macro_names)
            for (std::string_view longer : macro_names)
                if (longer.size() > shorter.size() && longer.substr(0, shorter.size()) == shorter) return false;
        return true;
    }(),
    "no name begins another");

// Whether a mark followed by `next` can begin a name.
bool name_can_begin(char mark, char next) {
    const name_set& these = (mark == '$' ? names_after_dollar : names_after_at)[static_cast<unsigned char>(next)];
    return (these.bits[0] | these.bits[1]) != 0;
}

// The names one pass can put in: values, whose marks inside cannot begin a
// name of their own, and which end in their mark.
constexpr std::array<bool, macro_count> one_pass_names = [] {
    std::array<bool, macro_count> table{};
    for (std::size_t index = first_restarting; index <= last_restarting; ++index) {
        const macro m = static_cast<macro>(index);
        if (m == macro::cls || m == macro::clreol || m == macro::nonstop || m == macro::more || m == macro::wait ||
            m == macro::beep || m == macro::ifmember || m == macro::atx)
            continue;
        const std::string_view name = macro_names[index];
        if (name.back() != '$' && name.back() != '@') continue;
        bool quiet_inside = true;
        for (std::size_t k = 1; k + 1 < name.size(); ++k) {
            if (name[k] != '$' && name[k] != '@') continue;
            const auto& after = name[k] == '$' ? names_after_dollar : names_after_at;
            const name_set& these = after[static_cast<unsigned char>(name[k + 1])];
            if ((these.bits[0] | these.bits[1]) != 0) quiet_inside = false;
        }
        table[index] = quiet_inside;
    }
    return table;
}();

// A value holds a '$' or an '@' (a value is a few characters: looked at here
// rather than by two calls).
bool holds_mark(std::string_view value) {
    for (char c : value)
        if (c == '$' || c == '@') return true;
    return false;
}

// The text's next mark at or after `from`; the text's size when none.
std::size_t next_mark(std::string_view text, std::size_t from) {
    const char* const data = text.data();
    while (from + 8 <= text.size()) {
        const std::uint64_t word = load_8(data + from);
        const std::uint64_t not_dollar = word ^ (byte_ones * '$');
        const std::uint64_t not_at = word ^ (byte_ones * '@');
        // The lowest byte each test marks is exact, so the lowest of both is.
        static_assert(std::endian::native == std::endian::little, "the word's lowest byte is the first");
        const std::uint64_t marks = ((not_dollar - byte_ones) & ~not_dollar & byte_highs) |
                                    ((not_at - byte_ones) & ~not_at & byte_highs);
        if (marks != 0) return from + static_cast<std::size_t>(std::countr_zero(marks)) / 8;
        from += 8;
    }
    while (from < text.size() && data[from] != '$' && data[from] != '@') ++from;
    return from;
}

// The working copies, one per level of expansion: a pause shown by @WAIT@
// expands texts of its own while the outer one is half done.
struct expansion_buffers {
    static constexpr int kept = 4;
    work_text buffers[kept];
    int depth = 0;
};
expansion_buffers g_expansion;

// Takes the level's buffer for the time of one expansion.
struct expansion_level {
    int level;
    expansion_level() : level(g_expansion.depth++) {}
    ~expansion_level() { --g_expansion.depth; }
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
    return g_display_settings.trace_on && g_display_settings.screen.caller_language && !text.empty() &&
           text.front() == '{';
}

// The passes over the table: the lowest name of the table the text holds is
// put in, and the passes start again from the first (at most twenty times
// in all, the first name never restarting them); then $DISP- and the
// parameters.
struct table_passes {
    work_text& work;
    name_set names;   // every name the text holds, and maybe more
    int restarts = 1;
};

// The pass goes on from the name after `index`, or from the first again.
std::size_t after_expansion(table_passes& passes, std::size_t index) {
    if (index > first_restarting && passes.restarts < restart_limit) {
        ++passes.restarts;
        return first_restarting;
    }
    return index + 1;
}

// A value macro's name found at `at`, with its value looked up.
std::size_t put_in_value(table_passes& passes, std::size_t index, std::size_t at,
                         const std::optional<std::string>& value) {
    if (value) replace_value_at(passes.work, passes.names, index, *value, at);
    return after_expansion(passes, index);
}

void run_passes(table_passes& passes, std::size_t index) {
    work_text& work = passes.work;
    while (index <= last_restarting) {
        index = next_name(passes.names, index);
        if (index > last_restarting) break;
        const std::size_t at = find_name(work, macro_names[index], 0);
        if (at == std::string::npos) {
            drop_name(passes.names, index);
            ++index;
            continue;
        }
        const macro m = static_cast<macro>(index);
        if (replaced_by_value(m)) {
            index = put_in_value(passes, index, at, looked_up(m));
        } else if (m == macro::atx) {
            expand_colour_codes(work);
            passes.names = names_in(work.view());
            index = after_expansion(passes, index);
        } else {
            expand_one(work, m, at);
            passes.names = names_in(work.view());
            index = after_expansion(passes, index);
        }
    }
}

void finish_passes(std::string& text, table_passes& passes) {
    work_text& work = passes.work;
    if (holds_name(passes.names, static_cast<std::size_t>(macro::disp))) {
        if (std::size_t at = find_name(work, macro_name(macro::disp), 0); at != std::string::npos)
            expand_one(work, macro::disp, at);
    }
    if (holds_name(passes.names, static_cast<std::size_t>(macro::param2)) ||
        holds_name(passes.names, static_cast<std::size_t>(macro::param3)) ||
        holds_name(passes.names, static_cast<std::size_t>(macro::param4)))
        expand_parameters(work);
    text.assign(work.view());
}

// The common text expanded in one pass from the left, where that gives what
// the passes give. Every mark of the text must begin exactly one value's
// name or lie inside one, and no mark inside a name or at its end may begin
// another name with what follows it there, that being a character no name
// takes the place of; no name may be there more than ten times. Then, while
// the values put in hold no mark, no replacement can make a name, the passes
// put in the names in the table's order, one look-up for all the places of
// each, and that is the order of the look-ups here. A value that is not
// stored, holds a mark or would take the text past 255 characters hands the
// text, as the passes have it then, to the passes at that very name. False,
// with nothing looked up, for a text of any other shape.
bool expand_in_one_pass(std::string& text, table_passes& passes) {
    struct place {
        std::uint8_t at;
        std::uint8_t index;
    };
    constexpr std::size_t most_places = 24;
    std::array<place, most_places> places;
    std::size_t place_count = 0;
    std::array<std::uint8_t, macro_count> times{};
    name_set names;
    const std::string_view source = std::string_view(text).substr(0, std::min(text.size(), text_capacity));
    const char* const data = source.data();
    const std::size_t size = source.size();
    for (std::size_t at = next_mark(source, 0); at < size; at = next_mark(source, at)) {
        if (at + 1 >= size) return false;
        const name_set& candidates = (data[at] == '$' ? names_after_dollar
                                                      : names_after_at)[static_cast<unsigned char>(data[at + 1])];
        std::size_t match = macro_count;
        for (std::size_t index = next_name(candidates, 0); index < macro_count;
             index = next_name(candidates, index + 1)) {
            const std::string_view name = macro_names[index];
            if (name.size() > size - at || std::memcmp(data + at, name.data(), name.size()) != 0) continue;
            if (match != macro_count) return false;
            match = index;
        }
        if (match == macro_count || !one_pass_names[match] || place_count == most_places ||
            times[match] == replace_limit)
            return false;
        const std::size_t end = at + macro_names[match].size();
        if (end < size && (data[end] == '$' || data[end] == '@' || name_can_begin(data[end - 1], data[end])))
            return false;
        places[place_count++] = {static_cast<std::uint8_t>(at), static_cast<std::uint8_t>(match)};
        ++times[match];
        names.bits[match / 64] |= std::uint64_t{1} << (match % 64);
        at = end;
    }
    // The text with the names before `upto` in the table put in (the others
    // as they stand) into `into`.
    // Each value cut to its 128 characters, one after the other.
    std::array<char, most_places * value_capacity> value_bytes;
    std::array<std::uint16_t, macro_count> value_at;
    std::array<std::uint8_t, macro_count> value_size;
    // With `work`, a caller's value is marked literal there.
    auto build = [&](char* into, std::size_t upto, work_text* work) {
        std::size_t made = 0;
        std::size_t from = 0;
        for (std::size_t k = 0; k < place_count; ++k) {
            const place& p = places[k];
            if (p.index >= upto) continue;
            std::memcpy(into + made, data + from, p.at - from);
            made += p.at - from;
            std::memcpy(into + made, value_bytes.data() + value_at[p.index], value_size[p.index]);
            if (work != nullptr && value_size[p.index] > 0 && caller_text_macro(static_cast<macro>(p.index)))
                work->mark_literal(made, made + value_size[p.index]);
            made += value_size[p.index];
            from = p.at + macro_names[p.index].size();
        }
        std::memcpy(into + made, data + from, size - from);
        return made + (size - from);
    };
    std::size_t value_end = 0;
    std::size_t length = size;
    int expansions_restarting = 0;
    for (std::size_t index = next_name(names, 0); index < macro_count; index = next_name(names, index + 1)) {
        std::optional<std::string> value = looked_up(static_cast<macro>(index));
        const std::size_t name_size = macro_names[index].size();
        const std::size_t cut = value ? std::min(value->size(), value_capacity) : 0;
        // A caller's value is never searched again: its marks do not matter.
        const bool literal = caller_text_macro(static_cast<macro>(index));
        if (!value || (!literal && holds_mark(std::string_view(*value).substr(0, cut))) ||
            length - times[index] * name_size + times[index] * cut > text_capacity) {
            // The passes take over here, with this value in hand.
            work_text& work = passes.work;
            work.any_literal = false;
            work.size = build(work.bytes.data(), index, &work);
            passes.names = names_in(work.view());
            passes.restarts = std::min(restart_limit, 1 + expansions_restarting);
            const std::size_t at = find_name(work, macro_names[index], 0);
            run_passes(passes, put_in_value(passes, index, at, value));
            finish_passes(text, passes);
            return true;
        }
        length = length - times[index] * name_size + times[index] * cut;
        if (index > first_restarting) ++expansions_restarting;
        if (cut > 0) std::memcpy(value_bytes.data() + value_end, value->data(), cut);
        value_at[index] = static_cast<std::uint16_t>(value_end);
        value_size[index] = static_cast<std::uint8_t>(cut);
        value_end += cut;
    }
    std::array<char, text_capacity> result;
    text.assign(result.data(), build(result.data(), macro_count, nullptr));
    return true;
}

}   // namespace

void expand_macros(std::string& text) {
    if (!has_macro_marks(text) || kept_for_trace(text)) return;
    // Our own working copy: a pause shown by @WAIT@ expands texts of its own.
    const expansion_level level;
    work_text spare;
    table_passes passes{level.level < expansion_buffers::kept ? g_expansion.buffers[level.level] : spare, {}};
    if (expand_in_one_pass(text, passes)) return;
    passes.names = names_in(text);
    if (passes.names.bits[0] == 0 && passes.names.bits[1] == 0) {
        // No name at all: only the cut.
        if (text.size() > text_capacity) text.resize(text_capacity);
        return;
    }
    passes.work.assign(text);
    run_passes(passes, first_restarting);
    finish_passes(text, passes);
}
