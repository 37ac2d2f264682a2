// SPDX-License-Identifier: MIT
#include "bbs/state/door_state.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

namespace {

// Each of the caller's texts keeps what the files that hand it over can
// hold (the widest PCBOARD.SYS field, the fastest line's speed) whole, and a
// text far longer than any field is cut to a beginning of itself, whoever
// hands it over.
TEST(door_state_test, the_callers_texts_are_kept_whole_or_cut_never_grown) {
    door_state_reset();
    struct {
        void (*set)(std::string_view);
        const std::string* field;
        std::string whole;
    } cases[] = {
        {set_connect_text, &g_door.connect_text, "115200"},                // a drop file's speed line
        {set_user_name, &g_door.user_name, "Bartholomew Fitzgerald-Wo"},   // PCBOARD.SYS 84, 25 characters
        {set_first_name, &g_door.first_name, "BARTHOLOMEWJOHN"},           // PCBOARD.SYS 25, 15 characters
        {set_language_ext, &g_door.language_ext, ".FRE"},                  // PCBOARD.SYS 80, 4 characters
        {store_door_name, &g_door.door_name, "HALVORIC"},
        {set_comspec, &g_door.comspec, "C:\\DOS\\COMMAND.COM"},
    };
    std::vector<std::string> kept;
    for (auto& c : cases) {
        c.set(c.whole);
        EXPECT_EQ(*c.field, c.whole);
        const std::string longer = c.whole + std::string(300, '*');
        c.set(longer);
        EXPECT_TRUE(c.field->starts_with(c.whole)) << *c.field;
        EXPECT_LT(c.field->size(), longer.size()) << c.whole;
        kept.push_back(*c.field);
    }
    // Each verb writes its own field only, set in either order.
    for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(*cases[i].field, kept[i]) << cases[i].whole;
    for (auto c = std::rbegin(cases); c != std::rend(cases); ++c) c->set(c->whole);
    for (const auto& c : cases) EXPECT_EQ(*c.field, c.whole);
}

}   // namespace
