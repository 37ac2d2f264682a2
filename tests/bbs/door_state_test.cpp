#include "bbs/door_state.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each of the caller's texts keeps at most the characters its field holds
// (the record's comments give them), whoever hands it over.
TEST(door_state_test, the_callers_texts_are_cut_to_their_fields) {
    door_state_reset();
    struct {
        void (*set)(std::string_view);
        const std::string* field;
        std::size_t capacity;
        char fill;
    } cases[] = {
        {set_connect_text, &door.connect_text, 8, 'c'},
        {set_user_name, &door.user_name, 30, 'u'},
        {set_first_name, &door.first_name, 20, 'f'},
        {set_language_ext, &door.language_ext, 4, 'l'},
        {store_door_name, &door.door_name, 20, 'd'},
        {set_comspec, &door.comspec, 50, 's'},
    };
    for (auto& c : cases) {
        const std::string fits(c.capacity, c.fill);
        c.set(fits);
        EXPECT_EQ(*c.field, fits) << c.fill;
        c.set(fits + "XY");
        EXPECT_EQ(*c.field, fits) << c.fill;
    }
    // Each verb wrote its own field only.
    EXPECT_EQ(door.user_name, std::string(30, 'u'));
    EXPECT_EQ(door.connect_text, std::string(8, 'c'));
}

}  // namespace
