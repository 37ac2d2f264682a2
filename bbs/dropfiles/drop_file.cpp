// SPDX-License-Identifier: MIT
#include "bbs/dropfiles/drop_file.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <string>
#include <vector>

#include "bbs/dropfiles/chain_txt.h"
#include "bbs/dropfiles/door32_sys.h"
#include "bbs/dropfiles/door_sys.h"
#include "bbs/dropfiles/dorinfo_def.h"
#include "bbs/dropfiles/users_sys.h"
#include "bbs/records/pcboard_dat.h"
#include "bbs/records/pcboard_records.h"
#include "bbs/records/pcboard_sys.h"
#include "bbs/records/record_fields.h"
#include "bbs/records/user_record.h"
#include "bbs/services/start_failure.h"
#include "bbs/services/time_limits.h"
#include "core/call.h"
#include "core/dates.h"
#include "core/field_texts.h"
#include "core/paths.h"
#include "core/text_utils.h"
#include "display/colour_codes.h"
#include "fatal/sysop_lines.h"
#include "platform/files.h"
#include "platform/process.h"

namespace {

// USERS.SYS: a header and one fixed record, far less than this; a bound on
// what a wrong file can make us hold.
constexpr std::uint32_t users_sys_limit = 65536;
// What a drop file's kind is told by, when its name does not say.
constexpr std::size_t kind_head_size = 4096;
// Of each line of a text drop file, what its longest field needs (and a
// byte-order mark before it); of the lines, far more than any format has.
constexpr std::size_t kept_line_bytes = 255 + 3;
constexpr std::size_t kept_lines = 1024;
constexpr std::uint32_t read_block_size = 65536;
constexpr int highest_node = 999;
// Minutes a host may plausibly give: a day at most. A value outside is a
// field written in other units (or not at all), never time to hand out.
constexpr int most_minutes = 1440;
constexpr std::size_t name_width = user_field::name.width;
constexpr std::uint16_t blank_word = 0x2020;   // two spaces where a number was not written

std::string base_name(std::string_view path) {
    auto slash = path.find_last_of("/\\:");
    return upper_copy(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string directory_of(std::string_view path) {
    auto slash = path.find_last_of("/\\");
    if (slash == std::string_view::npos) return ".";
    return std::string(path.substr(0, slash == 0 ? 1 : slash));
}

// The system's own words for the last failure ("too many levels of symbolic
// links", not a DOS code's "no such directory").
std::string open_reason() {
    std::string reason = files_error_text(files_last_errno());
    if (!reason.empty()) reason[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(reason[0])));
    return reason;
}

// A drop file or a file beside it is a plain file or nothing: a FIFO, a
// socket or a device would have the door wait on whoever is at its other
// end. False with `reason` set.
bool plain_file(std::string_view name, std::string& reason) {
    file_info info = files_stat(name);
    if (!info.exists || info.is_regular) return true;
    reason = info.is_directory ? "a directory" : "not a regular file (a FIFO, a socket or a device)";
    return false;
}

// Opens a drop file for reading; -1 with `reason` set, and `system_reason`
// the system's error (0 when the door refused it itself).
int open_plain(std::string_view name, std::string& reason, int& system_reason) {
    system_reason = 0;
    if (!plain_file(name, reason)) {
        if (files_stat(name).is_directory) system_reason = EISDIR;
        return -1;
    }
    int fd = files_open(name, 0);
    if (fd < 0) {
        reason = open_reason();
        system_reason = files_last_errno();
    }
    return fd < 0 ? -1 : fd;
}

// A read that failed half-way: the file closed, the system's reason kept.
void read_failed(int fd, std::string& reason, int& system_reason) {
    files_close(fd);
    reason = open_reason();
    system_reason = files_last_errno();
}

// The whole file up to `limit` bytes, or nullopt with the reasons set.
std::optional<std::vector<std::uint8_t>> read_whole(std::string_view name, std::string& reason, int& system_reason,
                                                    std::uint32_t limit) {
    int fd = open_plain(name, reason, system_reason);
    if (fd < 0) return std::nullopt;
    std::vector<std::uint8_t> bytes(limit);
    std::uint32_t got = 0;
    while (got < limit) {
        std::int32_t n = files_read(fd, bytes.data() + got, limit - got);
        if (n < 0) {
            read_failed(fd, reason, system_reason);
            return std::nullopt;
        }
        if (n == 0) break;
        got += static_cast<std::uint32_t>(n);
    }
    files_close(fd);
    bytes.resize(got);
    return bytes;
}

// A drop file read to its end, whatever its size: its first bytes as they
// are, its last two (PCBOARD.SYS's node), and of its text the lines with
// what their fields need (each cut at kept_line_bytes, the first kept_lines
// of them, nothing after a Ctrl-Z).
struct drop_file_bytes {
    std::vector<std::uint8_t> head;
    std::array<std::uint8_t, 2> last{};
    std::uint64_t size = 0;
    std::string text;
};

struct line_keeper {
    std::string& text;
    std::size_t line_bytes = 0;
    std::size_t lines = 0;
    bool ended = false;   // a Ctrl-Z, or enough lines

    void take(std::uint8_t c) {
        if (ended) return;
        if (c == 0x1A || lines >= kept_lines) {
            ended = true;
        } else if (c == '\n') {
            text += '\n';
            line_bytes = 0;
            ++lines;
        } else if (line_bytes < kept_line_bytes) {
            text += static_cast<char>(c);
            ++line_bytes;
        }
    }
};

std::optional<drop_file_bytes> read_drop_file(std::string_view name, std::string& reason, int& system_reason) {
    int fd = open_plain(name, reason, system_reason);
    if (fd < 0) return std::nullopt;
    drop_file_bytes file;
    line_keeper keeper{file.text};
    std::vector<std::uint8_t> block(read_block_size);
    for (;;) {
        std::int32_t n = files_read(fd, block.data(), read_block_size);
        if (n < 0) {
            read_failed(fd, reason, system_reason);
            return std::nullopt;
        }
        if (n == 0) break;
        auto got = static_cast<std::size_t>(n);
        std::size_t to_head = std::min(got, kind_head_size - file.head.size());
        file.head.insert(file.head.end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(to_head));
        for (std::size_t i = 0; i < got; ++i) keeper.take(block[i]);
        if (got >= 2) file.last = {block[got - 2], block[got - 1]};
        else file.last = {file.last[1], block[0]};
        file.size += got;
    }
    files_close(fd);
    return file;
}

// The minutes a PCBOARD.SYS from another host leaves the caller. Writers
// differ: the minutes left (109) is what PCBoard works out for the door, but
// some write seconds there, or nothing, or a logon minute of 0 with the
// time allowed as the call's whole length.
std::optional<int> pcboard_sys_minutes() {
    std::uint16_t raw_left = pcbsys_word(pcbsys_field::minutes_left);
    int left = static_cast<std::int16_t>(raw_left);
    if (left < 0) return std::nullopt;   // the host says the time is up
    if (left >= 1 && left <= most_minutes) return left;
    if (raw_left != blank_word && left > most_minutes && left / 60 <= most_minutes) return left / 60;
    int allowed = pcbsys_int(pcbsys_field::time_allowed);
    if (allowed > most_minutes) allowed /= 60;   // seconds
    if (allowed < 1 || allowed > most_minutes) return std::nullopt;
    int logon = pcbsys_int(pcbsys_field::logon_minute);
    if (logon <= 0 || logon >= 1440) return allowed;   // no logon minute: the whole allowance
    int now = minutes_since_midnight();
    int used = now >= logon ? now - logon : now + 1440 - logon;
    int remaining = allowed - used + pcbsys_int(pcbsys_field::time_adjustment) +
                    pcbsys_int(pcbsys_field::credit_minutes);
    if (remaining < 1 || remaining > most_minutes) return allowed;
    return remaining;
}

// PCBoard's node byte: a digit, a space without a network, or 255 with the
// node in the file's last two bytes.
int pcboard_sys_node(const drop_file_bytes& file) {
    const auto node = static_cast<std::uint8_t>(pcbsys_char(pcbsys_field::node));
    if (node >= '1' && node <= '9') return node - '0';
    if (node == 255 && file.size >= 2) return field_u16(file.last, 0);
    return 1;
}

void read_users_sys_beside(drop_call& call) {
    std::string directory = directory_of(g_door.command.drop_file);
    for (const char* name : {"USERS.SYS", "USER.SYS"}) {
        // Not path_join: a host's node directory is often longer than a DOS
        // path, and a cut name would never find the file.
        bool dos_form = directory.find('/') == std::string::npos && directory.find('\\') != std::string::npos;
        std::string path = directory + (dos_form ? "\\" : "/") + name;
        if (!files_stat(path).exists) continue;
        std::string reason;
        if (!plain_file(path, reason)) {
            files_path found = files_resolve(path);
            start_failure("Can't read " + (found.path.empty() ? path : found.path) + ": " + reason);
        }
        int system_reason = 0;
        auto bytes = read_whole(path, reason, system_reason, users_sys_limit);
        if (bytes && read_users_sys(*bytes, call)) return;
    }
}

drop_call pcboard_sys_call(const drop_file_bytes& file) {
    set_host_files("", g_door.command.drop_file);   // not PCBoard's: nothing of the host's is deleted
    load_pcboard_sys();
    drop_call call;
    call.kind = hand_over::pcboard_sys;
    read_users_sys_beside(call);
    call.real_name = pcbsys_text(pcbsys_field::full_name);
    call.local = ::g_call.local_connect;
    const char graphics = pcbsys_char(pcbsys_field::graphics);
    call.graphics = graphics == 'Y' ? 'Y' : graphics == '7' ? '7' : 'N';
    call.node = pcboard_sys_node(file);
    auto minutes = pcboard_sys_minutes();
    if (!minutes) start_failure("PCBOARD.SYS " + g_door.command.drop_file + " gives no usable minutes left");
    call.minutes_left = *minutes;
    call.user_number = pcbsys_int(pcbsys_field::user_number);
    return call;
}

void check_call(const drop_call& call) {
    std::string file = g_door.command.drop_file;
    if (call.node < 1 || call.node > highest_node)
        start_failure(file + ": node " + std::to_string(call.node) + " is not 1 to 999");
    if (call.minutes_left < 1 || call.minutes_left > most_minutes)
        start_failure(file + ": " + std::to_string(call.minutes_left) + " minutes left is not 1 to 1440");
    if (drop_call_name(call).empty()) start_failure(file + ": no caller's name");
}

std::string first_word(std::string_view name) {
    auto blank = name.find(' ');
    return std::string(name.substr(0, blank));
}

// DOOR32.SYS and DOOR.SYS: a PCBOARD.SYS image that is never written, so
// that every part of the door finds the call where it always does.
void fill_pcbsys_image(const drop_call& call, const std::string& name) {
    // A baud of its own that starts with L would read as a caller at the console.
    bool no_speed = call.baud.empty() || call.baud[0] == 'L' || call.baud[0] == 'l';
    std::string speed = call.local ? std::string("Local") : no_speed ? std::string("0") : call.baud;
    set_pcbsys_text(pcbsys_field::port_speed, call.local ? "19200" : speed);
    set_pcbsys_text(pcbsys_field::connect_speed, speed);
    set_pcbsys_int(pcbsys_field::user_number, static_cast<std::int16_t>(call.user_number));
    set_pcbsys_text(pcbsys_field::first_name, first_word(name));
    set_pcbsys_text(pcbsys_field::full_name, name);
    set_pcbsys_int(pcbsys_field::logon_minute, static_cast<std::int16_t>(minutes_since_midnight()));
    set_pcbsys_text(pcbsys_field::logon_time, time_text());
    set_pcbsys_int(pcbsys_field::time_allowed, static_cast<std::int16_t>(call.minutes_left));
    set_pcbsys_int(pcbsys_field::added_minutes, 0);
    set_pcbsys_int(pcbsys_field::time_adjustment, 0);
    set_pcbsys_int(pcbsys_field::credit_minutes, 0);
    set_pcbsys_int(pcbsys_field::download_limit, 0);
    set_pcbsys_graphics(call.graphics);
    set_local_connect(call.local);
    set_connect_text(speed);
    set_first_name(first_word(name));
}

// The USERS image: what the door shows and keeps of the caller, never
// written to any file. The alias, the public name, is kept beside it
// (set_caller_alias).
void fill_user_image(const drop_call& call, const std::string& name) {
    clear_user_image();
    set_user_text(user_field::name, name);
    set_user_text(user_field::city, call.city);
    set_user_byte(user_field::expert, call.expert ? 'Y' : 'N');
    set_user_byte(user_field::security, static_cast<std::uint8_t>(std::clamp(call.security, 0, 255)));
    set_user_byte(user_field::page_length, static_cast<std::uint8_t>(std::clamp(call.page_length, 0, 255)));
    set_user_text(user_field::date_last_on, today_yymmdd());
    set_user_text(user_field::expiry_date, "000000");
}

// The caller's line: the command line's, else the DOOR32.SYS handle, else
// COMDEV (or COMn's device). A line named on the command line wins over the
// drop file's word for it: a host that writes comm type 0 (or COM0:) and
// passes --stdio has a remote caller on standard I/O.
void choose_line(drop_call& call) {
    if (!g_door.command.line.empty()) {
        set_caller_line(g_door.command.line, g_door.command.line_option);
        call.local = false;
        set_local_connect(false);
        return;
    }
    if (call.local) return;
    if (call.kind == hand_over::door32_sys) {
        std::string prefix = g_door.command.telnet ? "telnet:" : "fd:";
        set_caller_line(prefix + std::to_string(call.handle), "DOOR32.SYS handle " + std::to_string(call.handle));
        process_name_callers_line(g_door.line_name);
    }
}

drop_read read_text_drop_file(hand_over kind, std::string_view text) {
    switch (kind) {
    case hand_over::door32_sys: return read_door32_sys(text);
    case hand_over::door_sys: return read_door_sys(text);
    case hand_over::chain_txt: return read_chain_txt(text);
    default: break;
    }
    drop_read read = read_dorinfo_def(text);
    // DORINFOn.DEF names the node; DORINFO1.DEF, or a name that says
    // nothing, is node 1.
    if (int node = dorinfo_node(base_name(g_door.command.drop_file)); node != 0) read.call.node = node;
    return read;
}

}   // namespace

std::optional<hand_over> drop_file_kind(std::string_view name, std::span<const std::uint8_t> bytes) {
    std::string file = base_name(name);
    if (file == "DOOR32.SYS") return hand_over::door32_sys;
    if (file == "DOOR.SYS") return hand_over::door_sys;
    if (file == "PCBOARD.SYS") return hand_over::pcboard_sys;
    if (file == "CHAIN.TXT") return hand_over::chain_txt;
    if (dorinfo_node(file) != 0) return hand_over::dorinfo_def;
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    auto lines = drop_file_lines(text.substr(0, kind_head_size));
    if (!lines.empty()) {
        // CHAIN.TXT opens with the user number too, but its second line is
        // the handle where DOOR32.SYS has the line's handle number.
        auto first = whole_number(lines[0]);
        bool second_is_number = lines.size() >= 2 && whole_number(lines[1]).has_value();
        if (first && !second_is_number && lines.size() >= 16) return hand_over::chain_txt;
        if (first && *first >= 0 && *first <= 2 && lines.size() >= 11) return hand_over::door32_sys;
        // DORINFO's line 1 is the board's name, its line 4 the port.
        bool port_on_4 = lines.size() >= 12 && (lines[3] == "0" || drop_com_port(lines[3]));
        if (port_on_4 && !drop_com_port(lines[0])) return hand_over::dorinfo_def;
        if (upper_copy(lines[0]).starts_with("COM")) return hand_over::door_sys;
    }
    if (bytes.size() >= pcbsys_min_size && (text.starts_with("-1") || text.starts_with(" 0")))
        return hand_over::pcboard_sys;
    return std::nullopt;
}

void load_drop_file() {
    const std::string& file = g_door.command.drop_file;
    std::string reason;
    int system_reason = 0;
    auto read = read_drop_file(file, reason, system_reason);
    if (!read) {
        std::string hint = system_reason == 0 ? reason : file_hint("open", file, system_reason);
        start_failure("Can't read the drop file " + file + ": " + reason,
                      sysop_file_text("cannot read", file, system_reason, hint));
    }
    auto kind = drop_file_kind(file, read->head);
    if (!kind) start_failure(file + " is not a DOOR32.SYS, DOOR.SYS, PCBOARD.SYS, DORINFO1.DEF or CHAIN.TXT");
    set_hand_over(*kind);
    drop_call call;
    if (*kind == hand_over::pcboard_sys) {
        call = pcboard_sys_call(*read);
    } else {
        drop_read text = read_text_drop_file(*kind, read->text);
        if (!text.mistake.empty()) start_failure(file + ": " + text.mistake);
        call = text.call;
    }
    make_caller_texts(call);
    if (g_door.command.node != 0) call.node = g_door.command.node;
    choose_line(call);   // first: a report of what is wrong below must know the line to keep off
    check_call(call);
    std::string name = cut_text(drop_call_name(call), name_width);
    if (*kind != hand_over::pcboard_sys) fill_pcbsys_image(call, name);
    fill_user_image(call, name);
    set_user_name(call.kind == hand_over::pcboard_sys ? pcbsys_text(pcbsys_field::full_name) : name);
    set_caller_alias(call.alias);
    set_security_level(static_cast<std::int16_t>(call.security));
    set_page_length_unknown(call.page_length_unknown);
    set_current_conference(0);
    set_ansi_enabled(call.graphics == 'Y');
    set_node_line(std::to_string(call.node), g_call.local_connect ? 0 : (call.com_port > 0 ? call.com_port : 1),
                  call.graphics == '7');
    start_own_clock(static_cast<std::int16_t>(call.minutes_left));
}
