// SPDX-License-Identifier: MIT
#include "core/text_utils.h"

#include <gtest/gtest.h>

#include "tests/fakes/fake_env.h"
#include "tests/support/reset.h"

// Checks small text helpers: formatting numbers, collecting digits, padding, trimming, searching,
// replacing and testing an environment switch. Most return a new value, but the trim, upper-case
// and replace helpers change their argument, so those tests look at the string afterwards. Many
// cases sit on a length limit, where the text is cut silently and not refused.
TEST(text_utils, numbers_to_text) {
    reset_all();
    EXPECT_EQ(int_to_text(-32768), "-32768");
    EXPECT_EQ(int_to_text(0), "0");
    // The text is held to 8 characters and the sign counts as one, so 123456789 loses its 9 and
    // -12345678 loses its 8.
    EXPECT_EQ(long_to_text(123456789), "12345678");
    EXPECT_EQ(long_to_text(-1234567), "-1234567");
    EXPECT_EQ(long_to_text(-12345678), "-1234567");
    EXPECT_EQ(word_to_text(65535), "65535");
    EXPECT_EQ(hex_text(65535), "FFFF");
    // Only the low 16 bits are shown: 65536 is hex 10000, which leaves "0000".
    EXPECT_EQ(hex_text(65536), "0000");
    EXPECT_EQ(hex_text(0xABC), "0ABC");
    EXPECT_EQ(two_digits(5), "05");
    EXPECT_EQ(two_digits(7), "07");
    // Larger values keep just their last two digits.
    EXPECT_EQ(two_digits(126), "26");
}

TEST(text_utils, real_to_text) {
    reset_all();
    struct {
        double value;
        int width, decimals;
        const char* want;
    } cases[] = {
        {3.14159, 0, 2, "3.14"}, {2.5, 0, 0, "3"},                       // halfway goes away from zero
        {-2.5, 0, 0, "-3"},      {-0.2, 0, 0, "0"},                      // no minus zero
        {12.0, 6, 1, "  12.0"},  {1e22, 0, 0, "10000000000000000000"},   // cut to 20
    };
    for (auto& c : cases) EXPECT_EQ(real_to_text(c.value, c.width, c.decimals), c.want) << c.value;
}

TEST(text_utils, group_thousands_counts_characters) {
    reset_all();
    struct {
        const char* in;
        const char* want;
    } cases[] = {
        {"1234567", "1,234,567"}, {"1234k", "1,234k"}, {"999", "999"}, {"999k", "999k"}, {"-123", "-,123"}, {"", ""},
        {"1000", "1,000"},
    };
    // A leading minus counts as a character, so "-123" is four long and gets a comma after its
    // sign. A trailing "k" is not counted, so "999k" stays as it is.
    for (auto& c : cases) EXPECT_EQ(group_thousands(c.in), c.want) << c.in;
}

TEST(text_utils, digits_value) {
    reset_all();
    EXPECT_EQ(digits_value("a1b2c3"), 123);
    EXPECT_EQ(digits_value("abc"), 0);
    // A value too large for a signed 32-bit number gives 0; the next line is the largest that
    // fits.
    EXPECT_EQ(digits_value("99999999999"), 0);
    EXPECT_EQ(digits_value("2147483647"), 2147483647);
    EXPECT_EQ(digits_value("-12"), 12);
    // The narrower versions wrap and do not give 0: 40000 becomes -25536 here, and 70000 becomes
    // 4464 below.
    EXPECT_EQ(digits_int("40000"), static_cast<std::int16_t>(40000 - 65536));
    EXPECT_EQ(digits_word("70000"), 70000 - 65536);
}

TEST(text_utils, pad_right_is_exactly_width) {
    reset_all();
    EXPECT_EQ(pad_right("abc", 5), "abc  ");
    EXPECT_EQ(pad_right("abcdefg", 5), "abcde");
    EXPECT_EQ(pad_right("abc", 0), "");
    EXPECT_EQ(pad_right("abc", -3), "");
    EXPECT_EQ(pad_right("abc", 3), "abc");
    EXPECT_EQ(pad_right("", 2), "  ");
    EXPECT_EQ(pad_right(std::string(90, 'x'), 100), std::string(80, 'x'));   // both cut to 80
    EXPECT_EQ(pad_right("@X0Fab", 8), "@X0Fab  ");                           // colour codes count as stored
}

TEST(text_utils, pad_left_never_cuts) {
    reset_all();
    EXPECT_EQ(pad_left("7", 3), "  7");
    EXPECT_EQ(pad_left("1234", 3), "1234");
    EXPECT_EQ(pad_left("", 0), "");
    EXPECT_EQ(pad_left("x", 200).size(), 80u);
    // Text longer than the width is kept, but the limit of 80 still applies.
    EXPECT_EQ(pad_left(std::string(90, 'y'), 3), std::string(80, 'y'));
}

TEST(text_utils, trim_case_and_search) {
    reset_all();
    // Control characters are trimmed like blanks. The pieces are joined separately because "A" and
    // "b" are hex digits and would be taken into the \x01 escape.
    std::string s = std::string("\t \x01") + "Ab c" + " \r\n\x1a";
    trim_right(s);
    EXPECT_EQ(s,
              "\t \x01"
              "Ab c");
    trim_left(s);
    EXPECT_EQ(s, "Ab c");
    std::string mixed = "az\x81\xe4Z09";
    upper_in_place(mixed);
    // Only ASCII letters change; the bytes above 127 stay as they were.
    EXPECT_EQ(mixed, "AZ\x81\xe4Z09");
    // Positions count from 1, which leaves 0 free to mean not found.
    EXPECT_EQ(char_pos('c', "abcabc"), 3);
    EXPECT_EQ(char_pos('z', "abc"), 0);
    EXPECT_TRUE(test_bits(0x12, 0x02));
    EXPECT_FALSE(test_bits(0x12, 0x01));
}

TEST(text_utils, replace_text) {
    reset_all();
    std::string s = "a@X@b@X@c";
    replace_text(s, "@X@", "-");
    EXPECT_EQ(s, "a-b-c");
    // At most ten rounds, each from the start: a replacement that contains
    // what it replaces stops after ten.
    std::string grow = "x";
    replace_text(grow, "x", "xx");
    // Each round adds one "x", so ten rounds turn 1 into 11.
    EXPECT_EQ(grow, std::string(11, 'x'));
    std::string same = "abc";
    replace_text(same, "", "Z");
    EXPECT_EQ(same, "abc");
    std::string big(250, 'a');
    big += "Q";
    replace_text(big, "Q", "0123456789");
    // 250 characters plus the ten that replace "Q" would make 260, so the last five are cut.
    EXPECT_EQ(big.size(), 255u);
}

TEST(text_utils, env_is_on) {
    reset_all();
    fake_env_set("ORVTEST", "on");
    EXPECT_TRUE(env_is_on("ORVTEST"));
    // The trailing blank alone makes the value count as off.
    fake_env_set("ORVTEST", "ON ");
    EXPECT_FALSE(env_is_on("ORVTEST"));
    fake_env_unset("ORVTEST");
    EXPECT_FALSE(env_is_on("ORVTEST"));
}
