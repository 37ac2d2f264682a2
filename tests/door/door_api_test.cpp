// SPDX-License-Identifier: MIT
// The kit's public calls as a door uses them, on a call started from a
// DOOR32.SYS over the fake line: what they tell of the caller, caller text
// kept as text, the colour and cursor helpers, display files, keys, lines
// and paging.
#include <orvane/orvane.h>

#include <string>
#include <vector>

#include "comm/serial_port.h"
#include "platform/clock.h"
#include "tests/bbs/bbs_fixture.h"
#include "tests/fakes/fake_serial.h"

namespace {

std::vector<std::uint8_t> bytes_of(const std::string& text) { return {text.begin(), text.end()}; }

// DOOR32.SYS line by line: comm type, handle, speed, host, record, real
// name, alias, security, minutes left, emulation, node.
std::string door32(const std::string& real, const std::string& alias, const std::string& emulation,
                   const std::string& node = "3") {
    // Each field ends in CR LF and an empty one still takes up its line, so an empty alias leaves
    // security, minutes and emulation at their places in the file.
    std::string text;
    for (const std::string& line :
         {std::string("2"), std::string("7"), std::string("38400"), std::string("Test Host"), std::string("12"), real,
          alias, std::string("50"), std::string("45"), emulation, node})
        text += line + "\r\n";
    return text;
}

// start_door() writes the drop file, opens the door on a made-up command line and starts the call;
// a test then feeds the fake line, makes its calls and reads with sent() what they put out.
struct door_api_test : bbs_test {
    // The door as a host starts it: its configuration file named when given.
    void start_door(const std::string& drop, std::vector<std::string> words = {}, bool config_optional = true,
                    const char* drop_name = "DOOR32.SYS") {
        write_file_bytes(dir / drop_name, bytes_of(drop));
        words.insert(words.begin(), "door");
        words.push_back("-D");
        words.push_back((dir / drop_name).string());
        // The pointers go into the strings held by words, so they are taken only after the last
        // push_back(): a later one could move the strings and leave the pointers dangling.
        std::vector<char*> argv;
        for (auto& word : words) argv.push_back(word.data());
        orvane::open_door(static_cast<int>(argv.size()), argv.data(), {"Door", "2.5", "NOTHERE.CFG", config_optional});
        orvane::start_call();
        // Throws away what the start itself sent, so the first sent() of a test holds only that
        // test's own output.
        sent();
    }
    // What reached the caller since the last look.
    std::string sent() {
        // The flush comes first so that bytes still queued in the port are counted; clearing
        // afterwards makes the next call return only what is new.
        com_flush();
        std::string text = fake_serial_sent();
        fake_serial_clear_sent();
        return text;
    }
};

TEST_F(door_api_test, the_version_call_and_macros_agree) {
    EXPECT_STREQ(orvane::version(), ORVANE_VERSION_STRING);
    EXPECT_EQ(std::string(ORVANE_VERSION_STRING), std::to_string(ORVANE_VERSION_MAJOR) + "." +
                                                      std::to_string(ORVANE_VERSION_MINOR) + "." +
                                                      std::to_string(ORVANE_VERSION_PATCH));
    // Minor and patch get two decimal digits each: 2.5.1 would give 20501. A minor or patch of 100
    // would run into the number above it.
    EXPECT_EQ(ORVANE_VERSION, ORVANE_VERSION_MAJOR * 10000 + ORVANE_VERSION_MINOR * 100 + ORVANE_VERSION_PATCH);
}

TEST_F(door_api_test, a_door32_sys_tells_who_the_caller_is) {
    struct {
        const char* real;
        const char* alias;
        const char* emulation;
        const char* node;
        const char* full;
        const char* first;
        const char* alias_seen;
        bool ansi;
    } cases[] = {
        {"Ann Smith", "", "1", "3", "Ann Smith", "Ann", "Ann Smith", true},   // no alias: the name
        {"Carol White", "cw", "0", "12", "Carol White", "Carol", "cw", false},
        {"", "Grim Reaper", "1", "1", "Grim Reaper", "Grim", "Grim Reaper", true},   // an alias alone names the caller
    };
    for (const auto& c : cases) {
        // Each row starts another call within the one test, so the fixture is set up afresh before
        // it, the first row included.
        SetUp();
        SCOPED_TRACE(c.full);
        start_door(door32(c.real, c.alias, c.emulation, c.node));
        std::string field = c.full;
        // caller_name() is a fixed field of 25 characters: "Ann Smith" is 9 long and gets 16
        // blanks, where caller_full_name() gives it bare.
        field.resize(25, ' ');
        EXPECT_EQ(orvane::caller_name(), field);
        EXPECT_EQ(orvane::caller_full_name(), c.full);
        EXPECT_EQ(orvane::caller_first_name(), c.first);
        EXPECT_EQ(orvane::caller_alias(), c.alias_seen);
        EXPECT_EQ(orvane::caller_security(), 50);
        EXPECT_EQ(orvane::caller_node(), std::stoi(c.node));
        EXPECT_EQ(orvane::caller_uses_ansi(), c.ansi);
        EXPECT_EQ(orvane::caller_charset(), orvane::charset::cp437);
        EXPECT_EQ(orvane::minutes_left(), 45);
        EXPECT_EQ(orvane::door_config_file(), "NOTHERE.CFG");
        EXPECT_FALSE(orvane::call_ended());
    }
}

// DOOR.SYS has the caller's city and page length too.
TEST_F(door_api_test, a_door_sys_tells_where_the_caller_is_from_and_their_page) {
    fake_env_set("COMDEV", "fd:4");
    std::string drop;
    for (int line = 1; line <= 52; ++line) {
        switch (line) {
        case 1: drop += "COM1:"; break;
        case 2: drop += "57600"; break;
        case 4: drop += "6"; break;
        case 5: drop += "19200"; break;
        case 10: drop += "DAVE BROWN"; break;
        case 11: drop += "OSLO, NORWAY"; break;
        case 15: drop += "30"; break;
        // Seconds left, with the minutes on the next line: 2400 / 60 = 40, so the two agree and
        // minutes_left() is 40 whichever is used.
        case 18: drop += "2400"; break;
        case 19: drop += "40"; break;
        case 20: drop += "GR"; break;
        case 21: drop += "17"; break;
        case 36: drop += "DAVEY"; break;
        default: drop += line == 3 ? "8" : "Y";
        }
        drop += "\r\n";
    }
    start_door(drop, {}, true, "DOOR.SYS");
    EXPECT_EQ(orvane::caller_full_name(), "DAVE BROWN");
    EXPECT_EQ(orvane::caller_alias(), "DAVEY");
    EXPECT_EQ(orvane::caller_city(), "OSLO, NORWAY");
    EXPECT_EQ(orvane::caller_page_length(), 17);
    EXPECT_EQ(orvane::caller_security(), 30);
    EXPECT_EQ(orvane::caller_node(), 6);
    EXPECT_EQ(orvane::minutes_left(), 40);
}

// A door that runs on its defaults starts with no configuration file (the
// fixture's own start); one the host names, or one the door needs, must be
// there.
TEST_F(door_api_test, a_missing_configuration_file_that_is_needed_ends_the_start) {
    // The configuration is optional here, yet naming a file that does not exist on the command
    // line still ends the start with code 99.
    EXPECT_EQ(exit_code_of([&] { start_door(door32("Ann Smith", "", "1"), {(dir / "MISSING.CFG").string()}); }), 99);
    SetUp();
    // No file is named this time: the default NOTHERE.CFG is missing and the door says it is not
    // optional.
    EXPECT_EQ(exit_code_of([&] { start_door(door32("Ann Smith", "", "1"), {}, false); }), 99);
}

TEST_F(door_api_test, caller_text_is_shown_as_it_stands) {
    start_door(door32("Ann Smith", "", "1"));
    orvane::show_text("@USER@");
    ASSERT_EQ(sent(), "Ann Smith");   // the door's own text takes the macro...
    struct {
        std::string text;
        std::string shown;
    } cases[] = {
        {"@USER@ $RED$ @X4F@CLS@", "@USER@ $RED$ @X4F@CLS@"},   // ...the caller's does not
        {"a\x1b[2Jb\rc\nd\x07\x08\x7f e", "a?[2Jb?c?d??? e"},   // nor does a control character act
        {"\x81\xdb\xb0 100%", "\x81\xdb\xb0 100%"},             // CP437 letters and blocks stay
    };
    // A control character becomes one question mark, so the length stays the same: in the second
    // row ESC, CR, LF, BEL, backspace and DEL give six.
    for (const auto& c : cases) {
        orvane::show_plain(c.text);
        EXPECT_EQ(sent(), c.shown) << c.text;
    }
    orvane::show_plain_line("@FIRST@");
    EXPECT_EQ(sent(), "@FIRST@\r\n");
}

TEST_F(door_api_test, colour_and_cursor_reach_an_ansi_caller_only) {
    start_door(door32("Ann Smith", "", "1"));
    // A colour is what its @X code sends.
    for (std::uint8_t attribute : {0x1F, 0x8E, 0x07, 0x40}) {
        static constexpr char hex[] = "0123456789ABCDEF";
        // The high four bits make the background digit and the low four the foreground one: 0x1F
        // gives @X1F and 0x8E gives @X8E.
        orvane::show_text(std::string("@X") + hex[attribute >> 4] + hex[attribute & 15]);
        const std::string by_code = sent();
        // Without this, two empty strings would compare equal below and prove nothing.
        ASSERT_FALSE(by_code.empty());
        // The @X code has just set this same colour, so the match also requires set_colour() to
        // send its sequence when the colour does not change.
        orvane::set_colour(attribute);
        EXPECT_EQ(sent(), by_code) << int(attribute);
    }
    orvane::move_cursor(5, 12);
    EXPECT_EQ(sent(), "\x1b[5;12H");
    orvane::clear_to_end_of_line();
    EXPECT_EQ(sent(), "\x1b[K");

    SetUp();
    start_door(door32("Carol White", "", "0"));
    orvane::set_colour(0x1F);
    orvane::move_cursor(5, 12);
    orvane::clear_to_end_of_line();
    // One look covers the three calls above, since sent() gathers everything since the start.
    EXPECT_EQ(sent(), "");
}

TEST_F(door_api_test, a_display_file_is_the_callers_variant_and_says_whether_one_was_there) {
    write_file_bytes(dir / "WELCOME", bytes_of("plain screen\r\n"));
    write_file_bytes(dir / "WELCOMEG", bytes_of("ansi screen\r\n"));
    start_door(door32("Ann Smith", "", "1"));
    // The plain name is asked for; emulation 1 makes this an ANSI caller, who gets the file with G
    // added to its name.
    EXPECT_TRUE(orvane::show_file((dir / "WELCOME").string()));
    const std::string shown = sent();
    EXPECT_NE(shown.find("ansi screen\r\n"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("plain screen"), std::string::npos) << shown;
    EXPECT_FALSE(orvane::show_file((dir / "ELSEWHERE").string()));
    EXPECT_EQ(sent(), "");
}

TEST_F(door_api_test, a_key_comes_within_its_time_or_not_at_all) {
    start_door(door32("Ann Smith", "", "1"));
    std::uint32_t before = clock_ms();
    EXPECT_EQ(orvane::read_key(3000), std::nullopt);
    // Time here is the fake clock's, which a wait moves straight to its deadline when no source is
    // ready, so the three seconds need not really pass.
    EXPECT_GE(clock_ms() - before, 3000u);
    fake_serial_feed("q");
    EXPECT_EQ(orvane::read_key(3000), 'q');
    EXPECT_EQ(sent(), "");   // not echoed
    fake_serial_hang_up();
    // A dropped line gives the same empty result as a timeout; call_ended() tells the two apart.
    EXPECT_EQ(orvane::read_key(3000), std::nullopt);
    EXPECT_TRUE(orvane::call_ended());
}

TEST_F(door_api_test, a_hot_key_choice_takes_only_the_keys_given) {
    start_door(door32("Ann Smith", "", "1"));
    // x, ? and CR are not in the set and pass without an echo; n matches N whatever its case and
    // comes back as the capital.
    fake_serial_feed("x?\rn");
    EXPECT_EQ(orvane::choose_key("yN"), 'N');
    EXPECT_EQ(sent(), "N\r\n");
    fake_serial_feed("z");
    fake_serial_hang_up();
    EXPECT_EQ(orvane::choose_key("YN"), 0);
}

TEST_F(door_api_test, a_line_keeps_its_case_and_its_length) {
    start_door(door32("Ann Smith", "", "1"));
    fake_serial_feed("Hello World\r");
    // The line is cut at five characters and the rest up to the CR is used up, so the next
    // read_line() starts at the newly fed text.
    EXPECT_EQ(orvane::read_line(5), "Hello");
    // The backspace takes away the b, leaving "Ac". The literal is split because c is a hex digit
    // and would otherwise be read as part of the \x08 escape.
    fake_serial_feed(
        "Ab\x08"
        "c @X1F\r");
    EXPECT_EQ(orvane::read_line(60), "Ac @X1F");
    fake_serial_feed("half a li");
    fake_serial_hang_up();
    // With no CR before the line drops, the half line is discarded rather than returned in part.
    EXPECT_EQ(orvane::read_line(60), "");
}

TEST_F(door_api_test, paging_off_shows_no_more_prompt_and_on_again_starts_a_page) {
    start_door(door32("Ann Smith", "", "1"));
    const auto listing = [] {
        int shown = 0;
        // more_check() is asked before each line and true ends the listing; at 40 the count stops
        // the loop first, so 40 means it never said stop.
        for (; shown < 40 && !orvane::more_check(); ++shown) orvane::show_line("a line");
        return shown;
    };
    orvane::set_paging(false);
    EXPECT_EQ(listing(), 40);
    EXPECT_EQ(sent().find("More"), std::string::npos);
    orvane::set_paging(true);
    // The answer is queued beforehand, as nothing feeds the line while listing() runs.
    fake_serial_feed("N\r");
    const int shown = listing();
    EXPECT_LT(shown, 40);
    EXPECT_NE(sent().find("More"), std::string::npos);
}

}   // namespace
