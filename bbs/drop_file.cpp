#include "bbs/drop_file.h"

#include <algorithm>
#include <string>
#include <vector>

#include "bbs/door32_sys.h"
#include "bbs/door_sys.h"
#include "bbs/pcboard_dat.h"
#include "bbs/pcboard_records.h"
#include "bbs/pcboard_sys.h"
#include "bbs/record_fields.h"
#include "bbs/startup.h"
#include "bbs/time_limits.h"
#include "bbs/user_record.h"
#include "bbs/users_sys.h"
#include "core/call.h"
#include "core/dates.h"
#include "core/field_texts.h"
#include "core/paths.h"
#include "core/text_utils.h"
#include "display/colour_codes.h"
#include "platform/files.h"
#include "platform/process.h"

namespace {

// Far beyond any drop file; a bound on what a wrong name can make us read.
constexpr std::uint32_t drop_file_limit = 65536;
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

std::string open_reason(int error) {
    switch (error) {
    case dos_file_not_found: return "no such file";
    case dos_path_not_found: return "no such directory";
    case dos_access_denied: return "access denied";
    default: return "DOS error " + std::to_string(error);
    }
}

// The whole file, or nullopt with `reason` set.
std::optional<std::vector<std::uint8_t>> read_whole(std::string_view name, std::string& reason) {
    file_info info = files_stat(name);
    if (info.exists && info.is_directory) {
        reason = "a directory";
        return std::nullopt;
    }
    int fd = files_open(name, 0);
    if (fd < 0) {
        reason = open_reason(-fd);
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes(drop_file_limit);
    std::uint32_t got = 0;
    while (got < drop_file_limit) {
        std::int32_t n = files_read(fd, bytes.data() + got, drop_file_limit - got);
        if (n < 0) {
            files_close(fd);
            reason = open_reason(static_cast<int>(-n));
            return std::nullopt;
        }
        if (n == 0) break;
        got += static_cast<std::uint32_t>(n);
    }
    files_close(fd);
    bytes.resize(got);
    return bytes;
}

std::string_view as_text(const std::vector<std::uint8_t>& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// The minutes a PCBOARD.SYS from another host leaves the caller. Writers
// differ: the minutes left (109) is what PCBoard works out for the door, but
// some write seconds there, or nothing, or a logon minute of 0 with the
// time allowed as the call's whole length.
std::optional<int> pcboard_sys_minutes() {
    std::uint16_t raw_left = pcbsys_word(pcbsys_field::minutes_left);
    int left = static_cast<std::int16_t>(raw_left);
    if (left < 0) return std::nullopt;                              // the host says the time is up
    if (left >= 1 && left <= most_minutes) return left;
    if (raw_left != blank_word && left > most_minutes && left / 60 <= most_minutes) return left / 60;
    int allowed = pcbsys_int(pcbsys_field::time_allowed);
    if (allowed > most_minutes) allowed /= 60;                      // seconds
    if (allowed < 1 || allowed > most_minutes) return std::nullopt;
    int logon = pcbsys_int(pcbsys_field::logon_minute);
    if (logon <= 0 || logon >= 1440) return allowed;                // no logon minute: the whole allowance
    int now = minutes_since_midnight();
    int used = now >= logon ? now - logon : now + 1440 - logon;
    int remaining =
        allowed - used + pcbsys_int(pcbsys_field::time_adjustment) + pcbsys_int(pcbsys_field::credit_minutes);
    if (remaining < 1 || remaining > most_minutes) return allowed;
    return remaining;
}

// PCBoard's node byte: a digit, a space without a network, or 255 with the
// node in the file's last two bytes.
int pcboard_sys_node(const std::vector<std::uint8_t>& bytes) {
    const auto node = static_cast<std::uint8_t>(pcbsys_char(pcbsys_field::node));
    if (node >= '1' && node <= '9') return node - '0';
    if (node == 255 && bytes.size() >= 2) return field_u16(bytes, bytes.size() - 2);
    return 1;
}

void read_users_sys_beside(drop_call& call) {
    std::string directory = directory_of(door.command.drop_file);
    for (const char* name : {"USERS.SYS", "USER.SYS"}) {
        std::string path = path_join(directory, name);
        if (!files_stat(path).exists) continue;
        std::string reason;
        auto bytes = read_whole(path, reason);
        if (bytes && read_users_sys(*bytes, call)) return;
    }
}

drop_call pcboard_sys_call(const std::vector<std::uint8_t>& bytes) {
    set_host_files("", door.command.drop_file);   // not PCBoard's: nothing of the host's is deleted
    load_pcboard_sys();
    drop_call call;
    call.kind = hand_over::pcboard_sys;
    read_users_sys_beside(call);
    call.real_name = pcbsys_text(pcbsys_field::full_name);
    call.local = ::call.local_connect;
    const char graphics = pcbsys_char(pcbsys_field::graphics);
    call.graphics = graphics == 'Y' ? 'Y' : graphics == '7' ? '7' : 'N';
    call.node = pcboard_sys_node(bytes);
    auto minutes = pcboard_sys_minutes();
    if (!minutes) start_failure("PCBOARD.SYS " + door.command.drop_file + " gives no usable minutes left");
    call.minutes_left = *minutes;
    call.user_number = pcbsys_int(pcbsys_field::user_number);
    return call;
}

void check_call(const drop_call& call) {
    std::string file = door.command.drop_file;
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

// The USERS image: what the door shows and keeps of the caller (the top
// scores take the name from here), never written to any file.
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
// COMDEV (or COMn's device).
void choose_line(const drop_call& call) {
    if (!door.command.line.empty()) {
        set_caller_line(door.command.line, door.command.line_option);
        set_local_connect(false);
        return;
    }
    if (call.local) return;
    if (call.kind == hand_over::door32_sys) {
        std::string prefix = door.command.telnet ? "telnet:" : "fd:";
        set_caller_line(prefix + std::to_string(call.handle), "DOOR32.SYS handle " + std::to_string(call.handle));
        process_name_callers_line(door.line_name);
    }
}

}  // namespace

std::optional<hand_over> drop_file_kind(std::string_view name, std::span<const std::uint8_t> bytes) {
    std::string file = base_name(name);
    if (file == "DOOR32.SYS") return hand_over::door32_sys;
    if (file == "DOOR.SYS") return hand_over::door_sys;
    if (file == "PCBOARD.SYS") return hand_over::pcboard_sys;
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    auto lines = drop_file_lines(text.substr(0, 4096));
    if (!lines.empty()) {
        auto comm_type = whole_number(lines[0]);
        if (comm_type && *comm_type >= 0 && *comm_type <= 2 && lines.size() >= 11) return hand_over::door32_sys;
        if (upper_copy(lines[0]).starts_with("COM")) return hand_over::door_sys;
    }
    if (bytes.size() >= pcbsys_min_size && (text.starts_with("-1") || text.starts_with(" 0")))
        return hand_over::pcboard_sys;
    return std::nullopt;
}

void load_drop_file() {
    const std::string& file = door.command.drop_file;
    std::string reason;
    auto bytes = read_whole(file, reason);
    if (!bytes) start_failure("Can't read the drop file " + file + ": " + reason);
    auto kind = drop_file_kind(file, *bytes);
    if (!kind) start_failure(file + " is not a DOOR32.SYS, DOOR.SYS or PCBOARD.SYS");
    set_hand_over(*kind);
    drop_call call;
    if (*kind == hand_over::pcboard_sys) {
        call = pcboard_sys_call(*bytes);
    } else {
        drop_read read = *kind == hand_over::door32_sys ? read_door32_sys(as_text(*bytes)) : read_door_sys(as_text(*bytes));
        if (!read.mistake.empty()) start_failure(file + ": " + read.mistake);
        call = read.call;
    }
    if (door.command.node != 0) call.node = door.command.node;
    choose_line(call);   // first: a report of what is wrong below must know the line to keep off
    check_call(call);
    std::string name = cut_text(drop_call_name(call), name_width);
    if (*kind != hand_over::pcboard_sys) fill_pcbsys_image(call, name);
    fill_user_image(call, name);
    set_user_name(call.kind == hand_over::pcboard_sys ? pcbsys_text(pcbsys_field::full_name) : name);
    set_caller_alias(call.alias);
    set_security_level(static_cast<std::int16_t>(call.security));
    set_current_conference(0);
    set_ansi_enabled(call.graphics == 'Y');
    set_node_line(std::to_string(call.node), ::call.local_connect ? 0 : (call.com_port > 0 ? call.com_port : 1),
                  call.graphics == '7');
    start_own_clock(static_cast<std::int16_t>(call.minutes_left));
}
