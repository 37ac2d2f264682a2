// SPDX-License-Identifier: MIT
// hello: greets the caller by name with the time left, shows its screen,
// asks one question, notes the answer in the caller log and goes back to
// the BBS.
//
//     hello [HELLO.CFG] -D DOOR32.SYS        (or any hand-over: hello --help)
#include <orvane/orvane.h>

#include <string>

namespace {

// Shown when the door's directory has no HELLO display file.
void show_built_in_screen() {
    orvane::show_line("@X0B  This is a door written against the Orvane door kit.");
    orvane::show_line("@X03  Put a HELLO (and an ANSI HELLOG) display file beside it to change this screen.");
    orvane::next_line();
}

}   // namespace

int main(int argc, char** argv) {
    orvane::open_door(argc, argv, {"Hello", "1.0", "HELLO.CFG", true});
    orvane::set_door_name("Hello");
    orvane::start_call();
    if (orvane::call_ended()) orvane::leave_door();

    orvane::clear_caller_screen();
    orvane::show_text("@X0FHello, @X0E");
    // The caller's name is the host's text: shown as it stands.
    orvane::show_plain(orvane::caller_first_name());
    orvane::show_line("@X0F! You have @X0A" + std::to_string(orvane::minutes_left()) + "@X0F minutes left.");
    orvane::next_line();

    if (!orvane::show_file("HELLO")) show_built_in_screen();

    orvane::show_text("@X0EDid you enjoy this door? @X0F(Y/N) @X07");
    const char answer = orvane::choose_key("YN");
    if (answer == 'Y') {
        orvane::show_line("@X0AGlad to hear it.");
        orvane::note_in_caller_log("Hello: enjoyed the door", false);
    } else if (answer == 'N') {
        orvane::show_line("@X0CSorry to hear that.");
        orvane::note_in_caller_log("Hello: did not enjoy the door", false);
    }
    orvane::show_line("@X07Back to the BBS...");
    orvane::leave_door();
}
