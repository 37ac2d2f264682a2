// SPDX-License-Identifier: MIT
#include "bbs/state/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

// Checks the command line parser and the usage text as plain functions: no file is opened and no
// door is started. Argument lists go through parsed() without the program's name in front. One
// table holds lines that must be accepted, with the words, line, node and drop file expected from
// them; a second holds lines that must be refused, with the exact message. The last test searches
// the usage text for its options, the program's name and its line ends.
command_line parsed(std::vector<std::string> args) { return parse_command_line(args); }

TEST(command_line_test, the_ways_hosts_pass_the_line_node_and_drop_file) {
    // A part the line does not give is expected as its default: node 0, and an empty line or drop
    // file. The line column is the single text into which -H, --stdio and --connect are turned, so
    // "--handle 9 --telnet" is expected as "telnet:9".
    struct {
        std::vector<std::string> args;
        std::vector<std::string> words;
        const char* line;
        int node;
        const char* drop_file;
    } cases[] = {
        {{"HALVORIC.CNF", "/srv/bbs/node1"}, {"HALVORIC.CNF", "/srv/bbs/node1"}, "", 0, ""},
        {{"A.CNF", "C:\\PCB", "NG", "LOCAL"}, {"A.CNF", "C:\\PCB", "NG", "LOCAL"}, "", 0, ""},
        {{"A.CNF", "/bbs", "-"}, {"A.CNF", "/bbs", "-"}, "", 0, ""},   // a lone "-" is the mode
        {{"-H", "5", "A.CNF", "/bbs"}, {"A.CNF", "/bbs"}, "fd:5", 0, ""},
        {{"-D", "/n1/door32.sys"}, {}, "", 0, "/n1/door32.sys"},
        {{"--dropfile=/n1/DOOR.SYS", "--node=7", "--stdio"}, {}, "stdio", 7, "/n1/DOOR.SYS"},
        {{"MY.CNF", "-N", "12", "-D", "x/PCBOARD.SYS", "--handle", "9", "--telnet"},
         {"MY.CNF"},
         "telnet:9",
         12,
         "x/PCBOARD.SYS"},
        {{"-D", "door32.sys", "--telnet"}, {}, "", 0, "door32.sys"},   // the handle of line 2 speaks telnet
        {{"-D", "d.sys", "--connect", "127.0.0.1:4711"}, {}, "connect:127.0.0.1:4711", 0, "d.sys"},
        // The highest node and the highest port.
        {{"-D", "e.sys", "-N", "999", "--connect", "bbs.example:65535"}, {}, "connect:bbs.example:65535", 999, "e.sys"},
        {{"-D", "f.sys", "--node=1", "--connect=[::1]:1"}, {}, "connect:[::1]:1", 1, "f.sys"},
    };
    for (const auto& c : cases) {
        command_line command = parsed(c.args);
        // Needs at least one argument in each row, which is why the empty command line is tested
        // only among the mistakes. Several rows start with -D, so the trace narrows a failure down
        // without always naming one row.
        SCOPED_TRACE(c.args[0]);
        // Checked for each accepted row, so that a line which fills the fields correctly but also
        // reports a mistake still fails.
        EXPECT_EQ(command.mistake, "");
        EXPECT_EQ(command.words, c.words);
        EXPECT_EQ(command.line, c.line);
        EXPECT_EQ(command.node, c.node);
        EXPECT_EQ(command.drop_file, c.drop_file);
    }
    EXPECT_TRUE(parsed({"--help"}).help);
    // An unknown option after -h must not keep the help flag from being set.
    EXPECT_TRUE(parsed({"-h", "--bogus"}).help);
    EXPECT_TRUE(parsed({"--version"}).version);
    // Without a handle the line stays empty, as the table shows for the same arguments, so this
    // flag is what carries the telnet request.
    EXPECT_TRUE(parsed({"-D", "door32.sys", "--telnet"}).telnet);
    // --charset stands anywhere, in either form, and is no word.
    command_line with_charset = parsed({"A.CNF", "--charset", "utf8", "/bbs"});
    // Both the option and its value must vanish from between the two words; a parser that dropped
    // only the option would leave utf8 as a word.
    EXPECT_EQ(with_charset.words, (std::vector<std::string>{"A.CNF", "/bbs"}));
    EXPECT_EQ(with_charset.charset, "utf8");
    EXPECT_EQ(parsed({"--charset=cp437", "-D", "d.sys"}).charset, "cp437");
    // An option that was not given stays without a value, which keeps it apart from one given with
    // some text.
    EXPECT_FALSE(parsed({"A.CNF", "/bbs"}).charset.has_value());
}

TEST(command_line_test, a_wrong_command_line_names_its_mistake) {
    // The limits are tried from just outside: nodes 0 and 1000, ports 0 and 65536, while the
    // accepted rows hold 1, 999 and 65535. Bad values are quoted with the option as typed, but a
    // repeated option is named in its long form, so "-N 2 --node 3" complains about --node. A
    // second handle is reported as a clash of connections, not as a repetition.
    struct {
        std::vector<std::string> args;
        const char* mistake;
    } cases[] = {
        {{}, "CONFIG_FILE and PCBOARD_DIR, or -D DROP_FILE, are needed"},
        {{"A.CNF"}, "CONFIG_FILE and PCBOARD_DIR, or -D DROP_FILE, are needed"},
        {{"-H", "abc", "A.CNF", "/bbs"}, "-H abc: not a descriptor number"},
        {{"-H", "-3", "A.CNF", "/bbs"}, "-H -3: not a descriptor number"},
        {{"A.CNF", "/bbs", "-H"}, "-H needs a value"},
        {{"-D", "d.sys", "-H", "5", "--stdio"}, "give only one of -H, --connect and --stdio (-H 5, --stdio)"},
        // A repeated option is refused, whatever its form: the second value never wins silently.
        {{"-D", "a.sys", "--dropfile=b.sys"}, "--dropfile is given twice: give each option once"},
        {{"-D", "d.sys", "-N", "2", "--node", "3"}, "--node is given twice: give each option once"},
        {{"-D", "d.sys", "--charset", "bogus", "--charset", "utf8"}, "--charset is given twice: give each option once"},
        {{"-D", "d.sys", "-H", "5", "--telnet", "--telnet"}, "--telnet is given twice: give each option once"},
        {{"-D", "d.sys", "-H", "5", "--handle=6"}, "give only one of -H, --connect and --stdio (-H 5, --handle 6)"},
        {{"-D", "d.sys", "--stdio", "--telnet"}, "--telnet goes with -H (the descriptor that speaks telnet)"},
        {{"A.CNF", "/bbs", "--telnet"}, "--telnet goes with -H (the descriptor that speaks telnet)"},
        {{"-D", "d.sys", "-N", "0"}, "-N 0: a node is 1 to 999"},
        {{"-D", "d.sys", "-N", "1000"}, "-N 1000: a node is 1 to 999"},
        {{"-D", "d.sys", "--connect", "localhost"}, "--connect localhost: not HOST:PORT"},
        {{"-D", "d.sys", "--connect", "localhost:65536"}, "--connect localhost:65536: not HOST:PORT"},
        {{"-D", "d.sys", "--connect", "localhost:0"}, "--connect localhost:0: not HOST:PORT"},
        {{"-D", "d.sys", "--connect", ":23"}, "--connect :23: not HOST:PORT"},
        {{"-D", "d.sys", "A.CNF", "/bbs"}, "with -D name at most the configuration file, not /bbs"},
        {{"-D", "d.sys", "LOCAL"}, "LOCAL goes with CONFIG_FILE PCBOARD_DIR, not with -D"},
        {{"A.CNF", "/bbs", "-N", "3"}, "-N goes with -D; PCBOARD.DAT names the node of a PCBoard start"},
        {{"A.CNF", "/bbs", "-x"}, "unknown option -x"},
        {{"-D", ""}, "-D needs a file name"},
        {{"A.CNF", "/bbs", "--charset"}, "--charset needs a value"},
    };
    // The whole message is compared, so rewording one in the parser means changing its row here. A
    // failed row does not stop the rows after it.
    for (const auto& c : cases) EXPECT_EQ(parsed(c.args).mistake, c.mistake);
}

// What a sysop reading the usage needs: the program as it was started, each
// option the door takes, an example with the configuration file, and lines
// that end as a DOS screen expects them.
TEST(command_line_test, the_usage_names_the_program_as_started_and_every_option) {
    // Both names are made up for this test, so finding them in the text shows that they came from
    // the arguments.
    const std::string text = usage_text("/opt/dice/bin/hv", "DICE.CNF");
    for (const char* option : {"-D", "-N", "-H", "--telnet", "--stdio", "--connect", "--charset"}) {
        bool named = false;
        // An option counts as named only when the text ends after it or a blank, bar, bracket or
        // equals sign follows. In "-DROP" the -D would not count, so the search goes on from the
        // next character until a proper mention turns up or the text ends.
        for (std::size_t at = text.find(option); at != std::string::npos; at = text.find(option, at + 1))
            named = named || at + std::string_view(option).size() == text.size() ||
                    std::string_view(" |]=").find(text[at + std::string_view(option).size()]) != std::string_view::npos;
        EXPECT_TRUE(named) << option << " is not named in\n" << text;
    }
    // The blank at the end makes sure that the configuration file's name stands as a word of its
    // own with more of the example behind it.
    EXPECT_NE(text.find("/opt/dice/bin/hv DICE.CNF "), std::string::npos) << text;
    EXPECT_EQ(text.find("halvoric"), std::string::npos) << "the program's name as started, not its own";
    std::size_t lines = 0;
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1)) {
        ++lines;
        // The test for position 0 comes first, because a line feed at the very start has no
        // character before it to look at.
        EXPECT_TRUE(at > 0 && text[at - 1] == '\r') << "a bare line feed at " << at;
    }
    // Without a least count, a text with no line feed at all would pass the loop above unchecked.
    EXPECT_GE(lines, 2u);
    EXPECT_TRUE(text.ends_with("\r\n"));
}

}   // namespace
