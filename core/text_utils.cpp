// SPDX-License-Identifier: MIT
#include "core/text_utils.h"

#include <cmath>
#include <cstdio>

#include "platform/env.h"

namespace {

constexpr std::size_t short_capacity = 8;
constexpr std::size_t real_capacity = 20;
constexpr std::size_t pad_capacity = 80;
constexpr std::size_t group_capacity = 128;
constexpr std::size_t long_capacity = 255;

// The cast matters where char is signed: without it codes 128 to 255 would be negative and be
// trimmed as blanks.
bool is_blank(char c) { return static_cast<unsigned char>(c) <= 32; }

}   // namespace

std::string cut_text(std::string_view text, std::size_t capacity) {
    return std::string(text.substr(0, std::min(text.size(), capacity)));
}

void make_caller_text(std::string& text) {
    for (char& c : text)
        if (control_byte(c)) c = control_stand_in;
}

std::string caller_text(std::string_view text) {
    std::string plain(text);
    make_caller_text(plain);
    return plain;
}

std::string int_to_text(std::int16_t value) { return std::to_string(value); }

std::string long_to_text(std::int32_t value) { return cut_text(std::to_string(value), short_capacity); }

std::string word_to_text(std::uint16_t value) { return std::to_string(value); }

double round_half_away(double value) {
    // From 2^52 on (and for infinities and NaN) a double is already whole.
    if (!(std::fabs(value) < 4503599627370496.0)) return value;
    double whole = std::trunc(value);
    // Works on the fraction instead of adding 0.5 first, which could itself round up a value just
    // below a half. For -2.5, whole is -2, the difference 0.5, and the result -3.
    if (std::fabs(value - whole) >= 0.5) whole += value > 0 ? 1.0 : -1.0;   // the difference is exact here
    return whole;
}

std::string real_to_text(double value, int width, int decimals) {
    if (decimals < 0) decimals = 0;
    if (decimals > 11) decimals = 11;
    // Halfway values go away from zero, as the door's reals always printed.
    double scale = 1.0;
    for (int i = 0; i < decimals; ++i) scale *= 10.0;   // exact up to 10^22
    // Rounded here because printf may send an exact half to the even digit: 0.125 with 2 decimals
    // becomes 12.5, then 13, then 0.13.
    double rounded = round_half_away(value * scale) / scale;
    // A huge value times scale can overflow to infinity; the value is then printed unrounded.
    if (!std::isfinite(rounded)) rounded = value;
    // The longest double has 309 digits before the point, so with sign, point and 11 decimals it
    // fits.
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, rounded);
    std::string text = buffer;
    // Text made only of minus, zeros and point is a zero: -0.00 becomes 0.00.
    if (text == "-0" || text.find_first_not_of("-0.") == std::string::npos) {
        if (!text.empty() && text[0] == '-') text.erase(0, 1);   // no minus zero
    }
    if (width > 0 && text.size() < static_cast<std::size_t>(width)) {
        text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
    }
    // The cut comes after the padding and takes from the right, so a width above 20 costs digits,
    // not blanks.
    return cut_text(text, real_capacity);
}

std::string hex_text(std::uint32_t value) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%04X", static_cast<unsigned>(value & 0xFFFFu));
    return buffer;
}

std::string two_digits(std::uint16_t value) {
    std::string text;
    text += static_cast<char>('0' + value / 10 % 10);
    text += static_cast<char>('0' + value % 10);
    return text;
}

std::string group_thousands(std::string_view text) {
    text = text.substr(0, std::min(text.size(), group_capacity));
    std::size_t n = text.size();
    if (n > 0 && text.back() == 'k') --n;
    if (n <= 3) return std::string(text);   // most values: nothing to group
    std::string result;
    result.reserve(text.size() + (n - 1) / 3);
    // The first group takes what is left over, or 3 when n divides evenly, so no comma leads. For
    // 1234k, n is 4 and head 1: 1, then ,234, then the k.
    const std::size_t head = n % 3 == 0 ? 3 : n % 3;
    result.append(text.substr(0, head));
    for (std::size_t at = head; at < n; at += 3) result.append(1, ',').append(text.substr(at, 3));
    result.append(text.substr(n));
    return cut_text(result, group_capacity);
}

std::int32_t digits_value(std::string_view text) {
    std::int64_t value = 0;
    for (char c : text.substr(0, std::min<std::size_t>(text.size(), group_capacity))) {
        // Signs and separators are skipped, not refused: 1,234 gives 1234 and -5 gives 5.
        if (c < '0' || c > '9') continue;
        value = value * 10 + (c - '0');
        if (value > 2147483647) return 0;
    }
    return static_cast<std::int32_t>(value);
}

// Values above 32767 wrap: 40000 gives -25536, and 65536 gives 0.
std::int16_t digits_int(std::string_view text) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(digits_value(text) & 0xFFFF));
}

std::uint16_t digits_word(std::string_view text) { return static_cast<std::uint16_t>(digits_value(text) & 0xFFFF); }

std::optional<std::int32_t> whole_number(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    bool negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
    // A lone sign ends up empty here. Ten digits at most keep the sum well inside 64 bits; leading
    // zeros count towards the ten.
    if (text.empty() || text.size() > 10) return std::nullopt;
    std::int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (negative) value = -value;
    if (value > 2147483647 || value < -2147483647) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

std::string pad_right(std::string_view text, int width) {
    std::string result = cut_text(text, pad_capacity);
    if (width > static_cast<int>(pad_capacity)) width = static_cast<int>(pad_capacity);
    if (width <= 0) return {};
    result += ' ';
    if (result.size() < static_cast<std::size_t>(width)) {
        result.append(static_cast<std::size_t>(width) - result.size(), ' ');
    }
    // Cuts as well as pads: ABCDE at width 3 gives ABC. pad_left instead leaves text longer than
    // width whole, up to 80 characters.
    result.resize(static_cast<std::size_t>(width));
    return result;
}

std::string pad_left(std::string_view text, int width) {
    std::string result = cut_text(text, pad_capacity);
    if (width > static_cast<int>(pad_capacity)) width = static_cast<int>(pad_capacity);
    if (width > 0 && result.size() < static_cast<std::size_t>(width)) {
        result.insert(0, static_cast<std::size_t>(width) - result.size(), ' ');
    }
    return result;
}

void trim_right(std::string& text) {
    std::size_t end = text.size();
    while (end > 0 && is_blank(text[end - 1])) --end;
    text.resize(end);
}

void trim_left(std::string& text) {
    std::size_t start = 0;
    while (start < text.size() && is_blank(text[start])) ++start;
    text.erase(0, start);
}

void upper_in_place(std::string& text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
}

std::string upper_copy(std::string_view text) {
    std::string result(text);
    upper_in_place(result);
    return result;
}

// Take 1 off the result before using it as an index.
int char_pos(char c, std::string_view text) {
    auto at = text.find(c);
    return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

void replace_text(std::string& text, std::string_view old_text, std::string_view new_text) {
    old_text = old_text.substr(0, std::min(old_text.size(), group_capacity));
    new_text = new_text.substr(0, std::min(new_text.size(), group_capacity));
    if (old_text.empty()) return;
    // In place: a line of a display file with a macro or two is otherwise
    // copied three times over for every name replaced.
    if (text.size() > long_capacity) text.resize(long_capacity);
    // The limit ends the loop when new_text contains old_text: A replaced by AA in a text of one A
    // stops at 11 of them. Neither view may point into text, which changes between rounds.
    for (int round = 0; round < 10; ++round) {
        auto at = text.find(old_text);
        if (at == std::string::npos) return;
        text.replace(at, old_text.size(), new_text);
        if (text.size() > long_capacity) text.resize(long_capacity);
    }
}

// One shared bit is enough: 6 and 3 share only bit 2, and the answer is true.
bool test_bits(std::uint8_t a, std::uint8_t b) { return (a & b) != 0; }

bool env_is_on(std::string_view name) {
    auto value = env_get(cut_text(name, 20));
    if (!value) return false;
    // Blanks are not trimmed, so a value of ON with a space after it is not on; an unset variable
    // is off too.
    return upper_copy(cut_text(*value, 20)) == "ON";
}

std::string log_text(std::string_view text) {
    std::string plain;
    plain.reserve(text.size());
    for (char c : text)
        if (c != '\a' && c != '\r') plain += c;
    return plain;
}
