// SPDX-License-Identifier: MIT
#include "bbs/records/user_record.h"

#include "bbs/records/pcboard_dat.h"
#include "bbs/records/pcboard_sys.h"
#include "bbs/records/record_fields.h"
#include "bbs/state/door_state.h"
#include "fatal/fatal_error.h"

namespace {

// Brings the caller's USERS record into memory, sets the call's security level, conference and
// user name from it and from PCBOARD.SYS, and writes the record back. The PCBOARD.SYS image must
// be read first, as it holds the record number, and so must PCBOARD.DAT, which gives the file's
// path, the subscription mode and the highest conference.
std::uint16_t caller_record_number() { return pcbsys_word(pcbsys_field::user_number); }

bool subscription_expired() {
    if (!g_pcbdat.subscription_mode) return false;
    std::string expiry = user_raw(user_field::expiry_date);
    if (expiry.empty() || expiry[0] == '0') return false;
    // A record that expires today compares equal, not less, so the caller keeps the normal
    // security level through that day.
    return expiry < today_yymmdd();
}

}   // namespace

// Record n from 1; n = 0 wraps to 65535 and so reads as beyond the end.
void read_user(user_record_bytes& buffer, std::uint16_t n) {
    read_record(g_pcbdat.users_path, static_cast<std::uint16_t>(n - 1), buffer);
}

void write_user(const user_record_bytes& buffer, std::uint16_t n) {
    write_record_file(g_pcbdat.users_path, static_cast<std::uint16_t>(n - 1), buffer);
}

void load_user() {
    user_record_bytes bytes = g_pcb.user_record;   // a short read leaves the rest as it was
    read_user(bytes, caller_record_number());
    set_user_image(bytes);
    set_security_level(subscription_expired() ? user_byte(user_field::expired_security)
                                              : user_byte(user_field::security));
    std::int16_t conference = user_byte(user_field::last_conference);
    if (conference == 255) conference = user_int(user_field::conference_word);
    // A conference the door does not know falls back to 0: with area_count 10, a stored 12 becomes
    // 0. Only the word can be negative, since the byte is unsigned.
    if (conference < 0 || conference > g_pcbdat.area_count) conference = 0;
    set_current_conference(conference);
    if (!g_door.local_mode) set_user_name(pcbsys_text(pcbsys_field::full_name));
}

void save_user() {
    set_current_conference(0);
    write_user(g_pcb.user_record, caller_record_number());
}

prompt_caller caller_paging() {
    return {user_byte(user_field::page_length), g_door.page_length_unknown, user_byte(user_field::expert) == 'Y',
            g_door.pause_disabled};
}
