// SPDX-License-Identifier: MIT
#include "bbs/services/macro_values.h"

#include <charconv>
#include <cstdint>
#include <string>

#include "bbs/records/pcboard_dat.h"
#include "bbs/records/pcboard_records.h"
#include "bbs/records/pcboard_sys.h"
#include "bbs/records/user_record.h"
#include "bbs/services/time_limits.h"
#include "bbs/state/door_state.h"
#include "comm/serial_port.h"
#include "core/field_texts.h"
#include "core/text_utils.h"

namespace {

// Turns a macro code into text from the call's state, PCBOARD.SYS, the USERS record or
// PCBOARD.DAT. caller_macro_value asks caller_value first and record_value second, and an empty
// optional from both means that there is no value. Values are read at the moment of asking, so a
// macro follows changes made during the call. Asking for the time left also stores it, since
// minutes_left writes its result to PCBOARD.SYS.
constexpr std::int16_t unlimited_kbytes = 32767;

// Every code 0..32 off the end, where the field's own text reader takes only
// blanks and NULs.
std::string pcbsys_trimmed(record_field field) {
    std::string text = pcbsys_raw(field);
    trim_right(text);
    return text;
}

std::string user_trimmed(record_field field) {
    std::string text = user_raw(field);
    trim_right(text);
    return text;
}

// A BASIC double of bytes as whole kilobytes with "k", grouped.
std::string user_kbytes(record_field field) {
    // The division drops any part of a kilobyte, so 2047 bytes count as 1.
    return group_thousands(long_to_text(mbf_double_to_long(user_double(field)) / 1024) + "k");
}

std::string user_date(record_field field) { return yymmdd_to_date(user_raw(field)); }

// The decimal text of a 16-bit number grouped as group_thousands groups it
// (the sign counted as a character: -123 gives -,123), made in place: the
// time left is put in on every line of a screen that shows it.
std::string grouped_number(std::int32_t value) {
    // Room for the longest 16-bit text, "-32768", which is six characters. A value that did not
    // fit would make to_chars fail, leave n at 0 and give an empty text.
    char digits[8];
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
    const std::size_t n = error == std::errc() ? static_cast<std::size_t>(end - digits) : 0;
    char grouped[12];
    std::size_t made = 0;
    for (std::size_t i = 0; i < n; ++i) {
        // A comma goes in where the characters still to come are a multiple of three. For 12345, n
        // is 5 and the test holds at i = 2, which gives 12,345; i = 0 is left out so that 123 gets
        // no comma in front.
        if (i != 0 && (n - i) % 3 == 0) grouped[made++] = ',';
        grouped[made++] = digits[i];
    }
    return std::string(grouped, made);
}

std::string grouped_int(std::int16_t value) { return grouped_number(value); }
std::string grouped_word(std::uint16_t value) { return grouped_number(value); }

// PCBOARD.DAT's texts exist only once the file has been read.
std::optional<std::string> pcbdat_text(const std::string& text) {
    // No value at all is different from an empty one: a blank field in a file that was read gives
    // an empty text, not nullopt.
    if (!g_pcbdat.loaded) return std::nullopt;
    std::string trimmed = text;
    trim_right(trimmed);
    return trimmed;
}

std::string download_limit_text(std::int16_t limit, std::uint16_t kbytes) {
    // The test is on the limit, not on the kilobytes to be shown, so bytes_left also reads
    // "Unlimited" when the limit is that value, whatever kbytes_left worked out.
    if (limit == unlimited_kbytes) return "Unlimited";
    return group_thousands(word_to_text(kbytes) + "k");
}

std::optional<std::string> caller_value(macro m) {
    switch (m) {
    case macro::connect_speed:
    case macro::bps: return pcbsys_trimmed(pcbsys_field::connect_speed);
    case macro::port_speed: return pcbsys_trimmed(pcbsys_field::port_speed);
    case macro::port_number: return grouped_word(g_comm.comm_port);
    case macro::door_res: return g_door.door_res_path;
    // The text starts with an @ in front of the path: a pcb_dir of C:\PCB gives @C:\PCB\$DOOR.NAM.
    case macro::door_name_file: return "@" + g_door.pcb_dir + "\\$DOOR.NAM";
    case macro::first_name:
    case macro::first: return g_door.first_name;
    case macro::scratch: return g_door.scratch_file_name;
    case macro::mail: return g_door.mail_file_name;
    case macro::sysop: return pcbdat_text(g_pcbdat.sysop_name);
    case macro::name:
    case macro::user: return g_door.user_name;
    case macro::conf: return grouped_word(user_byte(user_field::conference_shown));
    case macro::time:
    // Worked out afresh (and stored at offset 109) so it is never stale.
    case macro::time_left: return grouped_int(minutes_left());
    case macro::node: return pcbdat_text(g_pcbdat.node_text);
    case macro::conf_number: return grouped_int(g_door.current_conference);
    case macro::board_name: return pcbdat_text(g_pcbdat.board_name);
    case macro::event: return pcbdat_text(g_pcbdat.event_time);
    case macro::play: return g_door.door_dir;
    // Tells caller_macro_value to go on to record_value; a new macro needs a case in one of the
    // two switches.
    default: return std::nullopt;
    }
}

std::optional<std::string> record_value(macro m) {
    std::int16_t limit = pcbsys_int(pcbsys_field::download_limit);
    switch (m) {
    case macro::byte_limit: return download_limit_text(limit, static_cast<std::uint16_t>(limit));
    case macro::bytes_left: return download_limit_text(limit, kbytes_left());
    case macro::city: return user_trimmed(user_field::city);
    case macro::data_phone: return user_trimmed(user_field::data_phone);
    case macro::home_phone: return user_trimmed(user_field::home_phone);
    case macro::day_bytes: return user_kbytes(user_field::bytes_today);
    case macro::dl_bytes: return user_kbytes(user_field::total_downloaded);
    case macro::up_bytes: return user_kbytes(user_field::total_uploaded);
    case macro::dl_files: return grouped_word(user_word(user_field::downloads));
    case macro::up_files: return grouped_word(user_word(user_field::uploads));
    case macro::num_times_on: return grouped_word(user_word(user_field::times_on));
    case macro::exp_date: return user_date(user_field::expiry_date);
    case macro::last_date_on: return user_date(user_field::date_last_on);
    // Handed out as stored, without the trimming that the city and phone fields get.
    case macro::last_time_on: return user_raw(user_field::time_last_on);
    case macro::security: return grouped_int(g_door.security_level);
    case macro::time_limit: return grouped_int(pcbsys_int(pcbsys_field::time_allowed));
    // Elapsed minutes without the extra one log_off counts: logon at 600 and now 630 shows 30
    // here, while the log line says 31.
    case macro::time_used: return grouped_int(minutes_used());
    default: return std::nullopt;
    }
}

}   // namespace

// A PCBOARD.DAT macro asked for before the file is read also falls through to record_value, which
// has no case for it, so the answer is still nullopt.
std::optional<std::string> caller_macro_value(macro m) {
    if (auto value = caller_value(m)) return value;
    return record_value(m);
}
