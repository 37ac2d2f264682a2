// SPDX-License-Identifier: MIT
// Writes the seed inputs of every fuzz target into <out>/<target>/, from the
// sample BBS in <sample> and the test suite's PCBoard fixtures, in each
// target's input layout.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/pcboard_fixture.h"

namespace {

namespace fs = std::filesystem;
using bytes = std::vector<std::uint8_t>;

// main fills both paths from the command line before the first sample or seed call, since those
// helpers read them instead of taking a path argument.
fs::path out_dir;
fs::path sample_dir;

// A file that cannot be opened gives an empty vector, not an error, so the seed built from it is
// still written with whatever parts are joined around it.
bytes sample(const char* name) {
    std::ifstream in(sample_dir / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The bytes are copied, so the view may refer to a temporary such as pcbdat_text's result. A
// string literal passed here ends at its first NUL, which is why a zero byte is joined in
// separately as nul.
bytes text(std::string_view s) { return {s.begin(), s.end()}; }

// Braced parts such as {25, 7} are lists of byte values, here two bytes, while bytes(300, 0) in
// parentheses means 300 zero bytes.
bytes join(std::initializer_list<bytes> parts) {
    bytes all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Existing directories are accepted and an existing seed of the same name is overwritten, so the
// tool can be run again over the same output. Binary mode keeps CR, LF and Ctrl-Z bytes exactly as
// given.
void seed(const char* target, const char* name, const bytes& content) {
    fs::create_directories(out_dir / target);
    std::ofstream(out_dir / target / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(content.data()), static_cast<std::streamsize>(content.size()));
}

const bytes nul = {0};

}   // namespace

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    out_dir = argv[1];
    sample_dir = argv[2];

    seed("pcboard_dat", "fixture", text(pcbdat_text(pcbdat_fixture{})));
    seed("pcboard_dat", "sample", sample("PCBOARD.DAT"));

    pcbsys_fixture sys;
    seed("pcboard_sys", "fixture", pcbsys_bytes(sys));
    sys.connect_speed = "Local";
    bytes local = pcbsys_bytes(sys);
    seed("pcboard_sys", "local", local);
    // The full record has already been written by the call above, so the buffer can be reused for
    // a seed of exactly 128 bytes.
    local.resize(128);
    seed("pcboard_sys", "short", local);

    // The drop files: the first byte picks the name (0 door32.sys, 1
    // DOOR.SYS, 2 PCBOARD.SYS, 3 a name that says nothing, 4 DORINFO3.DEF,
    // 5 CHAIN.TXT).
    seed("drop_file", "door32",
         join({{0},
               text("2\r\n7\r\n38400\r\nSynchronet\r\n12\r\nAnn Smith\r\n"
                    "annie\r\n50\r\n45\r\n1\r\n3\r\n")}));
    std::string door_sys = "COM1:\r\n38400\r\n8\r\n4\r\n";
    for (int line = 5; line <= 52; ++line)
        door_sys += line == 10 ? "DAVE BROWN\r\n" : line == 19 ? "40\r\n" : line == 20 ? "GR\r\n" : "20\r\n";
    seed("drop_file", "door_sys", join({{1}, text(door_sys)}));
    seed("drop_file", "dorinfo",
         join({{4},
               text("Board\r\nPat\r\nSysop\r\nCOM1\r\n38400 BAUD,N,8,1\r\n0\r\n"
                    "Ann\r\nSmith\r\nLeeds\r\n1\r\n30\r\n55\r\n-1\r\n")}));
    // These lines end in a bare LF, unlike the CR LF of the other text drop files here.
    std::string chain = "12\nannie\nAnn Smith\n\n33\nF\n0\n01/02/27\n80\n25\n40\n0\n0\n1\n1\n2700.00\n";
    chain += "C:\\WWIV\\GFILES\\\nC:\\WWIV\\DATA\\\nSYSOP.1\n\n38400\n1\nThe Board\nPat\n36000\n0\n0\n0\n0\n0\n8N1\n";
    seed("drop_file", "chain_txt", join({{5}, text(chain)}));
    // A new fixture, because sys still carries the connect speed changed to Local above.
    pcbsys_fixture drop_sys;
    drop_sys.length = 149;
    seed("drop_file", "pcboard_sys", join({{2}, pcbsys_bytes(drop_sys), text("\n--USERS.SYS--\n"), bytes(300, 0)}));

    // The three leading bytes are the record number, low byte first, and the flags: record 2 with
    // every flag clear.
    seed("users", "record2", join({{2, 0, 0}, sample("USERS")}));
    // Flags 0x03 set bit 0, which turns subscription mode on, and 0x03 >> 1 gives an area count of
    // 1. Bit 7 is clear, so the caller is remote.
    seed("users", "subscription", join({{1, 0, 0x03}, user_bytes(users_fixture{})}));

    seed("expand_macros", "colours", join({{1}, text("@X1FHello $NAME$ @X07$2$ @CLS@ @MORE@"), nul, text("\r")}));
    seed("expand_macros", "values",
         join({{0}, text("$FIRST$ @BOARDNAME@ $SYSOP$ $5W$ $8S$ @WAIT@ @BEEP@"), nul, text("N")}));

    seed("line_editor", "words", join({{20, 0}, text("abc\bd\r"), text("one two;three,four ns\r")}));
    seed("line_editor", "sysop", join({{8, 16}, text("x\ty\x1b\r"), text("\xFF\xFF"), {0, 59, 'a', 0, 72}}));

    seed("ansi", "colours", join({{25, 7}, text("\x1b[1;33;44mHi\x1b[2J\x1b[10;5H\x1b[K\x1b[s\x1b[u\x1b[0m\r\n")}));

    seed("display_file", "help", join({{2}, sample("HELP"), nul, text("\rY\r")}));
    seed("display_file", "ansi", join({{4 | 0x30}, sample("ORVMOREG"), nul, text("NYC\r")}));
    seed("display_file", "logoff", join({{1}, sample("LOGOFF"), nul}));

    // The target splits its input at the CR, so S becomes the caller's command line and the sample
    // becomes the table.
    seed("xlat", "sample", join({text("S\r"), sample("ORVXMORE")}));

    seed("file_area", "sample", join({text("C:\\PCB\\USERS\rSECRET\r"), nul, sample("FSEC")}));
    seed("file_area", "password",
         join({text("/srv/bbs/GAMES/HALVORIC.ZIP\rPASS\r"), nul, text("GAMES,*.ZIP,10,PASS\r\n,*.*,0,\r\n")}));

    // After the two leading bytes come pairs of a name line and a score line, the order
    // load_score_table reads them in.
    seed("score_file", "table", join({{40, 0}, text("ANN SMITH                \r\n55\r\nBOB JONES\r\n30\r\n")}));
    seed("caller_keys", "answer", {'Y', 27, '[', '7', ';', '2', 'R', 0xC3, 0xA9, 0xC9, 27, 'x'});
    seed("telnet_line", "negotiation", {4, 255, 251, 1, 255, 253, 0, 'h', 'i', '\r', 0, 255, 255, '\r', '\n'});
    return 0;
}
