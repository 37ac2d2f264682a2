// SPDX-License-Identifier: MIT
#include "bbs/services/time_limits.h"

#include <string>
#include <string_view>

#include "bbs/records/pcboard_dat.h"
#include "bbs/records/pcboard_sys.h"
#include "bbs/records/record_fields.h"
#include "bbs/records/user_record.h"
#include "bbs/services/caller_log.h"
#include "core/call.h"
#include "core/dates.h"
#include "core/mbf.h"
#include "display/message_params.h"
#include "display/output.h"
#include "input/key_input.h"
#include "input/line_input.h"

namespace {

// 16-bit arithmetic throughout, as PCBoard keeps these fields.
std::int16_t word(int value) { return static_cast<std::int16_t>(value); }

std::int16_t minute_of_day() { return word(minutes_since_midnight()); }

// A time of day earlier than the logon minute is after midnight.
std::int16_t minute_since_logon_day(std::int16_t minute) {
    // With logon at 1430, minute 10 becomes 1450, so differences stay positive across midnight.
    // Only one midnight is allowed for: a call of 24 hours or more starts again from 0.
    if (minute < logon_minute()) return word(minute + 1440);
    return minute;
}

// Leading decimal digits of two characters; anything else reads as 0.
int two_digits(std::string_view text, std::size_t from) {
    int value = 0;
    for (std::size_t i = from; i < from + 2 && i < text.size(); ++i) {
        // One bad character makes the whole number 0, even after a good digit; a text that ends
        // early gives what was read, so "7" is 7.
        if (text[i] < '0' || text[i] > '9') return 0;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

}   // namespace

// The credit and adjustment already in PCBOARD.SYS are noted here, so that minutes_left counts
// only what changes after this point. Without that, the host's values would be added on top of the
// minutes given.
void start_own_clock(std::int16_t minutes) {
    g_time_limits.own_clock = true;
    g_time_limits.start_minute = minute_of_day();
    g_time_limits.given_minutes = minutes;
    g_time_limits.credit_at_start = pcbsys_int(pcbsys_field::credit_minutes);
    g_time_limits.adjustment_at_start = pcbsys_int(pcbsys_field::time_adjustment);
}

std::int16_t logon_minute() {
    return g_time_limits.own_clock ? g_time_limits.start_minute : pcbsys_int(pcbsys_field::logon_minute);
}

std::int16_t minutes_used() { return word(minute_since_logon_day(minute_of_day()) - logon_minute()); }

std::int16_t minutes_left() {
    // On the own clock, 60 minutes given, 10 used and an adjustment gone from 0 to -5 leave 60 -
    // 10 - 5 = 45. On PCBoard's clock the fields count in full, with added_minutes as well.
    std::int16_t left = g_time_limits.own_clock
                            ? word(g_time_limits.given_minutes - minutes_used() +
                                   (pcbsys_int(pcbsys_field::time_adjustment) - g_time_limits.adjustment_at_start) +
                                   (pcbsys_int(pcbsys_field::credit_minutes) - g_time_limits.credit_at_start))
                            : word(pcbsys_int(pcbsys_field::time_allowed) - minutes_used() +
                                   pcbsys_int(pcbsys_field::time_adjustment) +
                                   pcbsys_int(pcbsys_field::credit_minutes) + pcbsys_int(pcbsys_field::added_minutes));
    // check_time_limits reads this field back, so the store is part of the result and not just a
    // copy for PCBoard.
    set_pcbsys_int(pcbsys_field::minutes_left, left);
    return left;
}

std::int16_t minutes_until_event() {
    if (!g_pcbdat.event_active) return 9999;
    // The character at index 2 is skipped whatever it is: "03:30" gives 3 * 60 + 30 = 210.
    std::int16_t event = word(two_digits(g_pcbdat.event_time, 0) * 60 + two_digits(g_pcbdat.event_time, 3));
    // An event earlier than the logon minute belongs to the next day. With logon at 1380, event
    // 210 becomes 1650; at minute 1400 with a margin of 5 the result is 1650 - 1405 = 245.
    if (event < logon_minute()) event = word(event + 1440);
    std::int16_t now = minute_since_logon_day(minute_of_day());
    return word(event - (now + g_pcbdat.event_margin));
}

bool check_time_limits(bool first) {
    if (!g_pcbdat.event_active) return false;
    // minutes_left runs first and refreshes the stored field used below; with event_no_cut set, no
    // time is taken away.
    if (!g_pcbdat.event_no_cut && minutes_left() > minutes_until_event()) {
        if (g_time_limits.announce_reduction) {
            set_message_word(5, static_cast<std::uint16_t>(minutes_until_event()));
            display_line("$WHITE$Time limit reduced from ($TIME$) because an event is scheduled in $5W$ minutes.");
            g_time_limits.announce_reduction = false;
        }
        std::int16_t left = pcbsys_int(pcbsys_field::minutes_left);
        // Moves the adjustment by the difference, so that the time left ends where the event's
        // margin begins. With 60 left, 40 until the event and an adjustment of 0, the field
        // becomes -20 and minutes_left then gives 40.
        set_pcbsys_int(pcbsys_field::time_adjustment,
                       word(pcbsys_int(pcbsys_field::time_adjustment) + minutes_until_event() - left));
    }
    // After a cut the two sides are equal, which is why equality counts as true here.
    if (first) return minutes_left() >= minutes_until_event();
    // Adding the margin back cancels it: an event at 1650 is due from minute 1650 on, not from the
    // start of its margin.
    return minutes_until_event() + g_pcbdat.event_margin < 1;
}

void check_time_exceeded() {
    // A call that comes in while the first is still ending the call returns at once, so the
    // cut-off and its message are not repeated inside themselves.
    if (g_time_limits.exceeded_busy) return;
    g_time_limits.exceeded_busy = true;
    notice_hangup();
    if ((g_call.exit_reason == '-' || g_call.exit_reason == 'N') && !g_key_input.chat_active && !g_call.dropped &&
        minutes_left() <= 0) {
        end_call();
        new_line();
        log_message("Time Limit Exceeded!", true);
    }
    g_time_limits.exceeded_busy = false;
}

void show_time(bool with_used) {
    if (with_used) display_text("$YELLOW$($GREEN$@TIMEUSED@ used, $RED$@TIMELEFT@ left$YELLOW$) ");
    else display_text("$YELLOW$($RED$@TIMELEFT@ left$YELLOW$) ");
}

void show_time_left() { show_time(false); }

void add_credit(std::int32_t seconds) {
    if (g_time_limits.credit_busy) return;
    g_time_limits.credit_busy = true;
    // Whole minutes only, cut towards zero: 119 seconds give 1 and -59 give 0.
    std::int32_t minutes = seconds / 60;
    set_pcbsys_int(pcbsys_field::credit_minutes, word(pcbsys_int(pcbsys_field::credit_minutes) + minutes));
    // Added credit can push the time left past the event, so the limit is applied again; taking
    // credit away cannot do that.
    if (minutes > 0) check_time_limits(true);
    g_time_limits.credit_busy = false;
}

std::uint16_t kbytes_left() {
    std::int32_t limit = pcbsys_int(pcbsys_field::download_limit);
    auto bytes_today = user_double(user_field::bytes_today);
    std::int32_t used = mbf_double_to_long(std::span<const std::uint8_t, 8>(bytes_today));
    // At this limit the bytes already taken today do not count against the caller.
    if (limit == 32767) used = 0;
    std::int32_t allowed = (limit + static_cast<std::int32_t>(user_word(user_field::extra_download_kb))) * 1024;
    // A limit of 500, 100 extra and 204800 bytes used today give (614400 - 204800) / 1024 = 400.
    // The result is then held between 0 and 65535 to fit the return type.
    std::int32_t left = (allowed - used) / 1024;
    if (left < 0) return 0;
    if (left > 65535) return 65535;
    return static_cast<std::uint16_t>(left);
}

void check_disconnect_warning() {
    std::int16_t minutes = minutes_left();
    if (minutes == g_time_limits.last_warned_minutes || g_call.exit_reason != '-') return;
    // Stored even when no warning follows, so each change of the minute is looked at once and
    // repeated calls within it stay quiet.
    g_time_limits.last_warned_minutes = minutes;
    if (minutes >= 5) return;
    erase_line(0);
    set_message_word(5, static_cast<std::uint16_t>(minutes < 0 ? 0 : minutes));
    display_text("$RED$Warning: Automatic disconnect in ($5W$) minute");
    plain_line(minutes == 1 ? "! " : "s! ");
    beep();
    request_redraw();
}
