// SPDX-License-Identifier: MIT
// The first two screens of a visit: the title box and the instructions offer.
#pragma once

// Each line shows 78 visible characters; the box is 42 wide after 19 blanks.
void show_title();
// Offers the HELP display file; a dropped call goes straight back to the BBS.
void ask_instructions();
