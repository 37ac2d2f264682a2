// SPDX-License-Identifier: MIT
#include "core/mbf.h"

#include <gtest/gtest.h>
#include <array>

#include "tests/support/reset.h"

// Bytes written out by hand from the layouts: single = mantissa low, middle,
// sign + top 7 bits, exponent (value 2^(e-129) x 1.m); double = 7 mantissa
// bytes low first with the sign in bit 7 of byte 6, exponent last.
TEST(mbf, single_values) {
    reset_all();
    struct {
        std::array<std::uint8_t, 4> in;
        double want;
    } cases[] = {
        {{0x00, 0x00, 0x00, 0x81}, 1.0}, {{0x00, 0x00, 0x80, 0x81}, -1.0},    {{0x00, 0x00, 0x20, 0x84}, 10.0},
        {{0x00, 0x00, 0x00, 0x80}, 0.5}, {{0x00, 0x50, 0x43, 0x8F}, 25000.0},   // 1.52587890625 x 2^14... see below
        {{0x12, 0x34, 0x56, 0x00}, 0.0},   // exponent 0 is zero, whatever the rest says
    };
    // 25000 = 0x61A8 = 1.1000011010100b x 2^14: exponent 14 + 129 = 0x8F,
    // fraction bits 1000011 01010000 00000000 -> 0x43 0x50 0x00.
    for (auto& c : cases) EXPECT_DOUBLE_EQ(mbf_single_to_real(c.in), c.want);
}

TEST(mbf, single_to_long_truncates_and_guards) {
    reset_all();
    std::array<std::uint8_t, 4> bytes{};
    real_to_mbf_single(3.9, bytes);
    EXPECT_EQ(mbf_single_to_long(bytes), 3);
    real_to_mbf_single(-3.9, bytes);
    EXPECT_EQ(mbf_single_to_long(bytes), -3);
    real_to_mbf_single(1e10, bytes);
    EXPECT_EQ(mbf_single_to_long(bytes), 0);
    real_to_mbf_single(-1e10, bytes);
    EXPECT_EQ(mbf_single_to_long(bytes), 0);
    std::array<std::uint8_t, 4> ten{0x00, 0x00, 0x20, 0x84};
    EXPECT_EQ(mbf_single_to_text(ten), "10");
    real_to_mbf_single(123456789.0, bytes);   // a single keeps 24 bits
    EXPECT_EQ(mbf_single_to_text(bytes), "123456792");
}

TEST(mbf, double_values) {
    reset_all();
    std::array<std::uint8_t, 8> one{0, 0, 0, 0, 0, 0, 0x00, 0x81};
    std::array<std::uint8_t, 8> minus_ten{0, 0, 0, 0, 0, 0, 0xA0, 0x84};
    EXPECT_DOUBLE_EQ(mbf_double_to_real(one), 1.0);
    EXPECT_DOUBLE_EQ(mbf_double_to_real(minus_ten), -10.0);
    // Bytes 0 and 1 are below the precision kept.
    std::array<std::uint8_t, 8> low_bits{0xFF, 0xFF, 0, 0, 0, 0, 0x00, 0x81};
    EXPECT_DOUBLE_EQ(mbf_double_to_real(low_bits), 1.0);
    std::array<std::uint8_t, 8> bytes{};
    real_to_mbf_double(-2147483647.5, bytes);
    EXPECT_EQ(mbf_double_to_long(bytes), -2147483647);
    real_to_mbf_double(1e12, bytes);
    EXPECT_EQ(mbf_double_to_long(bytes), 2147483647);   // saturates
    real_to_mbf_double(0.0, bytes);
    EXPECT_EQ(bytes[7], 0);
}

TEST(mbf, round_trip) {
    reset_all();
    for (double v : {1.0, -1.0, 0.1, 1234567.0, 3.0e-30, -9.5e30, 65535.0}) {
        std::array<std::uint8_t, 4> single{};
        real_to_mbf_single(v, single);
        EXPECT_NEAR(mbf_single_to_real(single), v, std::abs(v) * 1e-7) << v;
        std::array<std::uint8_t, 8> dbl{};
        real_to_mbf_double(v, dbl);
        EXPECT_NEAR(mbf_double_to_real(dbl), v, std::abs(v) * 1e-11) << v;
    }
}
