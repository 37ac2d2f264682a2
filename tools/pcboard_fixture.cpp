// SPDX-License-Identifier: MIT
#include "tools/pcboard_fixture.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <stdexcept>

namespace {

// Fills exactly width bytes: short text is padded with spaces and longer text is cut without an
// error, so a field can never spill into its neighbour. With width 5, "10:00" fits exactly and
// "2400" gains one trailing space. The vector isn't grown or checked, so offset + width must
// already lie inside it.
void put_text(std::vector<std::uint8_t>& bytes, std::size_t offset, std::size_t width, const std::string& text) {
    for (std::size_t i = 0; i < width; ++i)
        bytes[offset + i] = i < text.size() ? static_cast<std::uint8_t>(text[i]) : ' ';
}

// Low byte first: 600 (0x0258) is stored as 58 02. Signed fields are cast to unsigned by the
// callers, which keeps their two's complement bits, so -1 becomes FF FF.
void put_le16(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint16_t value) {
    bytes[offset] = static_cast<std::uint8_t>(value & 0xFF);
    bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

void put_byte(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint8_t value) { bytes[offset] = value; }

// Takes up eight bytes from offset, which the caller must have allocated.
void put_double(std::vector<std::uint8_t>& bytes, std::size_t offset, std::int32_t value) {
    auto mbf = basic_double(value);
    std::copy(mbf.begin(), mbf.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
}

// What PCBoard keeps on the lines the door passes over: enough to look like
// a real file; the door relies on none of it.
std::string filler_line(int line) {
    switch (line) {
    case 3: return "SYSPASS";
    case 4: return "-1";
    case 24: return "C:\\PCB\\HELP\\";
    case 25: return "C:\\PCB\\SECURITY\\";
    case 26: return "C:\\PCB\\CHAT\\";
    case 27: return "C:\\PCB\\PCBTEXT";
    case 28: return "C:\\PCB\\INDEX\\";
    case 51: return "45";
    case 53: return "38400";
    case 54: return "-1";
    case 55: return "AT&F&C1&D2";
    case 95: return "PCBVIEW.BAT";
    case 108: return "0";
    case 109: return "99";
    default: return line >= 121 && line <= 153 ? "10" : "0";
    }
}

}   // namespace

// Normalises the magnitude so its leading 1 is at bit 55, stores the low seven bytes in
// little-endian order and puts the exponent in the last byte. For 10 (binary 1010) bits is 4, so
// the exponent byte is 132 (0x84) and byte 6 is 0xA0, which becomes 0x20 once the leading 1 gives
// way to a plus sign. For -10 byte 6 stays 0xA0.
std::array<std::uint8_t, 8> basic_double(std::int32_t value) {
    std::array<std::uint8_t, 8> bytes{};
    // Zero has no leading 1 to imply and is stored as all zero bytes. Without this return the
    // exponent byte would be 128, which reads back as 0.5.
    if (value == 0) return bytes;
    bool negative = value < 0;
    // Widened to 64 bits before negating, because the lowest 32-bit value has no positive
    // counterpart in 32 bits.
    std::uint64_t magnitude = negative ? static_cast<std::uint64_t>(-static_cast<std::int64_t>(value))
                                       : static_cast<std::uint64_t>(value);
    // value = 0.1mmm (binary) * 2^(exponent - 128); the leading 1 is implied.
    int bits = 0;
    while ((magnitude >> bits) != 0) ++bits;
    std::uint64_t mantissa = magnitude << (56 - bits);   // bit 55 is the leading 1
    bytes[7] = static_cast<std::uint8_t>(128 + bits);
    for (int i = 0; i < 7; ++i) bytes[i] = static_cast<std::uint8_t>(mantissa >> (8 * i));
    // The implied leading 1 occupies the top bit of byte 6, and the sign takes its place.
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x7F) | (negative ? 0x80 : 0));
    return bytes;
}

std::vector<std::uint8_t> pcbsys_bytes(const pcbsys_fixture& f) {
    // The buffer holds at least 144 bytes even for a 128-byte file, so the extension fields below
    // can be written unconditionally. The final resize cuts off whatever goes past f.length.
    std::size_t size = std::max<std::size_t>(f.length, 144);
    std::vector<std::uint8_t> b(size, ' ');
    put_text(b, 0, 2, f.display);
    put_text(b, 2, 2, f.printer);
    put_text(b, 4, 2, f.page_bell);
    put_text(b, 6, 2, f.caller_alarm);
    put_byte(b, 8, static_cast<std::uint8_t>(f.sysop_flag));
    put_text(b, 9, 2, f.error_corrected);
    put_byte(b, 11, static_cast<std::uint8_t>(f.graphics));
    put_byte(b, 12, static_cast<std::uint8_t>(f.node_chat));
    put_text(b, 13, 5, f.port_speed);
    put_text(b, 18, 5, f.connect_speed);
    // Raw characters, when set, replace the binary number, which lets a caller store a field that
    // isn't a little-endian integer. Both forms fill bytes 23 and 24.
    if (f.user_number_chars) put_text(b, 23, 2, *f.user_number_chars);
    else put_le16(b, 23, f.user_number);
    put_text(b, 25, 15, f.first_name);
    put_text(b, 40, 12, f.password);
    put_le16(b, 52, static_cast<std::uint16_t>(f.logon_minute));
    put_le16(b, 54, static_cast<std::uint16_t>(f.added_minutes));
    put_text(b, 56, 5, f.logon_time);
    put_le16(b, 61, static_cast<std::uint16_t>(f.time_allowed));
    put_le16(b, 63, static_cast<std::uint16_t>(f.download_limit));
    put_byte(b, 65, f.conference_byte);
    // The buffer starts as spaces, and a space (0x20) would read as a set bit in a bitmap, so
    // binary areas need explicit zeros. The end offset is exclusive: bytes 66 to 75.
    std::fill(b.begin() + 66, b.begin() + 76, 0);   // joined and scanned bitmaps
    put_le16(b, 76, static_cast<std::uint16_t>(f.time_adjustment));
    put_le16(b, 78, static_cast<std::uint16_t>(f.credit_minutes));
    put_text(b, 80, 4, f.language);
    put_text(b, 84, 25, f.full_name);
    put_le16(b, 109, static_cast<std::uint16_t>(f.minutes_left));
    put_byte(b, 111, static_cast<std::uint8_t>(f.node));
    put_text(b, 112, 5, f.event_time);
    put_text(b, 117, 2, f.event_active);
    put_text(b, 119, 2, " 0");
    std::fill(b.begin() + 121, b.begin() + 125, 0);   // memorized message number
    put_byte(b, 125, f.comm_port);
    put_byte(b, 126, ' ');
    put_byte(b, 127, 0);
    // The v14.5 extension.
    put_byte(b, 128, f.graphics == 'Y' ? 1 : 0);
    put_le16(b, 129, 1);     // country code
    put_le16(b, 131, 437);   // code page
    put_byte(b, 133, 'Y');
    put_byte(b, 134, 'N');
    put_byte(b, 135, 0);
    std::fill(b.begin() + 136, b.begin() + 142, 0);
    put_le16(b, 142, f.conference);
    // With an empty tail, bytes 144, 145 and 146 become 241, 248 and 255, and the next wraps round
    // to 6.
    for (std::size_t i = 144; i < size; ++i)
        b[i] = i - 144 < f.tail.size() ? f.tail[i - 144] : static_cast<std::uint8_t>(i * 7 + 1);
    b.resize(f.length);
    return b;
}

// Unlike PCBOARD.SYS, the record starts as zeros, so the gaps no field covers (193 to 207, 224 to
// 392, and 395) stay zero. The last word ends at byte 399, exactly filling the record.
std::vector<std::uint8_t> user_bytes(const users_fixture& f) {
    std::vector<std::uint8_t> b(users_record_bytes, 0);
    put_text(b, 0, 25, f.name);
    put_text(b, 25, 24, f.city);
    put_text(b, 49, 12, f.password);
    put_text(b, 61, 13, f.data_phone);
    put_text(b, 74, 13, f.home_phone);
    put_text(b, 87, 6, f.date_last_on);
    put_text(b, 93, 5, f.time_last_on);
    put_byte(b, 98, static_cast<std::uint8_t>(f.expert));
    put_text(b, 99, 2, "Z ");   // protocol and a reserved byte
    put_text(b, 101, 6, f.last_scan_date);
    put_byte(b, 107, f.security);
    put_le16(b, 108, f.times_on);
    put_byte(b, 110, f.page_length);
    put_le16(b, 111, f.uploads);
    put_le16(b, 113, f.downloads);
    put_double(b, 115, f.bytes_today);
    put_text(b, 123, 30, f.comment1);
    put_text(b, 153, 30, f.comment2);
    put_le16(b, 183, static_cast<std::uint16_t>(f.minutes_today));
    put_text(b, 185, 6, f.expiry_date);
    put_byte(b, 191, f.expired_security);
    put_byte(b, 192, f.last_conference);
    put_double(b, 208, f.total_downloaded);
    put_double(b, 216, f.total_uploaded);
    put_byte(b, 393, f.conference_shown);
    put_byte(b, 394, f.capture_number);
    put_le16(b, 396, f.extra_download_kb);
    put_le16(b, 398, f.conference_word);
    return b;
}

// Each line is looked up in f.lines first, then among the named members, then in filler_line. An
// empty named value still counts as found and gives an empty line, not filler. Entries numbered
// above line_count are dropped.
std::string pcbdat_text(const pcbdat_fixture& f) {
    std::map<int, std::string> named = {
        {1, f.version},           {2, f.sysop_name},           {5, f.local_graphics},
        {29, f.users_path},       {30, f.caller_log_path},     {33, f.download_security_path},
        {41, f.node_status_path}, {47, f.logoff_file},         {52, f.comm_port},
        {56, f.off_hook_command}, {57, f.ignore_cts},          {61, f.off_hook_after_call},
        {71, f.input_filter_off}, {78, f.exit_after_logoff},   {81, f.subscription_mode},
        {82, f.accept_escape},    {89, f.keyboard_timeout},    {90, f.multi_node},
        {91, f.node_number},      {93, f.node_check_interval}, {94, f.board_name},
        {96, f.name_extension},   {110, f.colour_number},      {111, f.colour_intensity},
        {112, f.event_active},    {113, f.event_time},         {114, f.event_margin},
        {116, f.event_no_cut},    {119, f.printer_port}};
    for (int i = 0; i < 10; ++i) named[97 + i] = f.sysop_macros[static_cast<std::size_t>(i)];
    std::string text;
    for (int line = 1; line <= f.line_count; ++line) {
        auto over = f.lines.find(line);
        auto name = named.find(line);
        text += over != f.lines.end() ? over->second : name != named.end() ? name->second : filler_line(line);
        text += "\r\n";
    }
    return text;
}

// Replaces an existing file, and an empty vector leaves an empty one. Binary mode keeps the bytes
// from being translated. The directory must already exist.
void write_file_bytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open also leaves the stream in a failed state, so this one test covers both opening
    // and writing.
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

void write_pcbsys(const std::filesystem::path& dir, const pcbsys_fixture& fixture) {
    write_file_bytes(dir / "PCBOARD.SYS", pcbsys_bytes(fixture));
}

void write_pcbdat(const std::filesystem::path& dir, const pcbdat_fixture& fixture) {
    std::string text = pcbdat_text(fixture);
    write_file_bytes(dir / "PCBOARD.DAT", std::vector<std::uint8_t>(text.begin(), text.end()));
}

// A record's position is its number: record n starts at (n - 1) * 400, so the order of the vector
// matters.
void write_users(const std::filesystem::path& path, const std::vector<users_fixture>& records) {
    std::vector<std::uint8_t> bytes;
    for (const auto& record : records) {
        auto one = user_bytes(record);
        bytes.insert(bytes.end(), one.begin(), one.end());
    }
    write_file_bytes(path, bytes);
}

void write_sample_bbs(const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir);
    pcbdat_fixture dat;
    dat.users_path = (dir / "USERS").string();
    dat.caller_log_path = (dir / "CALLER").string();
    dat.download_security_path = (dir / "FSEC").string();
    dat.node_status_path = (dir / "USERNET.DAT").string();
    dat.logoff_file = (dir / "LOGOFF").string();
    write_pcbdat(dir, dat);
    pcbsys_fixture sys;
    // Must match ann's place in the USERS list below; her default name is also the default
    // full_name here.
    sys.user_number = 2;
    write_pcbsys(dir, sys);

    users_fixture sysop;
    sysop.name = "THE SYSOP";
    sysop.security = 110;
    sysop.expert = 'Y';
    users_fixture ann;   // record 2, the caller PCBOARD.SYS names
    users_fixture carol;
    carol.name = "CAROL WHITE";
    // The other two keep the default "000000".
    carol.expiry_date = "930101";
    write_users(dir / "USERS", {sysop, ann, carol});
    write_file_bytes(dir / "CALLER", {});
    std::string cnf = "BIOS\r\n";
    write_file_bytes(dir / "HALVORIC.CNF", std::vector<std::uint8_t>(cnf.begin(), cnf.end()));
}
