// SPDX-License-Identifier: MIT
#include "bbs/records/record_fields.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <vector>

#include "bbs/records/pcboard_records.h"
#include "bbs/records/pcboard_sys_fields.h"
#include "bbs/records/user_record_fields.h"

namespace {

// What a field of each kind takes on disk: a flag is "-1" or " 0", a number
// a 16-bit word, a byte count an 8-byte BASIC double.
std::size_t width_of_kind(field_kind kind) {
    switch (kind) {
    case field_kind::flag: return 2;
    case field_kind::byte: return 1;
    case field_kind::int16: return 2;
    case field_kind::basic_double: return 8;
    case field_kind::text: return 0;   // any width
    }
    return 0;
}

// Every field lies inside the record, has the width its kind takes, and
// shares no byte with another: a mistyped offset shows as an overlap.
void expect_a_sound_table(std::span<const record_field> table, std::size_t record_size) {
    std::vector<int> owner(record_size, -1);
    for (std::size_t i = 0; i < table.size(); ++i) {
        const record_field& field = table[i];
        SCOPED_TRACE("field at " + std::to_string(field.offset));
        ASSERT_LE(field.offset + field.width, record_size);
        ASSERT_GT(field.width, 0u);
        if (width_of_kind(field.kind) != 0) {
            EXPECT_EQ(field.width, width_of_kind(field.kind));
        }
        for (std::size_t at = field.offset; at < field.offset + field.width; ++at) {
            EXPECT_EQ(owner[at], -1) << "byte " << at << " is also in the field at "
                                     << table[static_cast<std::size_t>(owner[at])].offset;
            owner[at] = static_cast<int>(i);
        }
    }
}

TEST(record_fields, each_record_has_one_sound_table) {
    expect_a_sound_table(user_field::all, user_record_size);
    expect_a_sound_table(pcbsys_field::all, pcbsys_record_size);
}

}   // namespace
