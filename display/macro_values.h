// SPDX-License-Identifier: MIT
// The macro names in the order expand_macros tries them, and the value each
// value macro stands for.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

enum class macro : std::uint8_t {
    disp,
    param2,
    param3,
    param4,
    param5,
    param6,
    param7,
    param8,
    connect_speed,
    port_speed,
    port_number,
    door_res,
    door_name_file,
    first_name,
    scratch,
    mail,
    sysop,
    name,
    conf,
    time,
    node,
    conf_number,
    board_name,
    byte_limit,
    bytes_left,
    city,
    data_phone,
    day_bytes,
    dl_bytes,
    dl_files,
    exp_date,
    first,
    home_phone,
    in_conf,
    last_date_on,
    last_time_on,
    num_calls,
    num_times_on,
    security,
    sys_date,
    sys_time,
    time_left,
    time_limit,
    time_used,
    up_bytes,
    up_files,
    user,
    last_msg_no,
    msg_count,
    yes,
    no,
    event,
    red,
    green,
    yellow,
    blue,
    magenta,
    cyan,
    white,
    gray,
    default_colour,
    cls,
    clreol,
    nonstop,
    more,
    wait,
    ifmember,
    play,
    atx,
    beep,
    bps,
};

inline constexpr std::size_t macro_count = 71;

// Matched exactly, upper case included.
inline constexpr std::array<std::string_view, macro_count> macro_names = {
    "$DISP-",       "$2$",         "$3$",          "$4$",         "$5W$",        "$6W$",        "$7L$",
    "$8S$",         "$C$",         "$B$",          "$N$",         "$R$",         "$@$",         "$FIRST$",
    "$SCRATCH$",    "$MAIL$",      "$SYSOP$",      "$NAME$",      "$CONF$",      "$TIME$",      "$NODE$",
    "$CONFNUM$",    "@BOARDNAME@", "@BYTELIMIT@",  "@BYTESLEFT@", "@CITY@",      "@DATAPHONE@", "@DAYBYTES@",
    "@DLBYTES@",    "@DLFILES@",   "@EXPDATE@",    "@FIRST@",     "@HOMEPHONE@", "@INCONF@",    "@LASTDATEON@",
    "@LASTTIMEON@", "@NUMCALLS@",  "@NUMTIMESON@", "@SECURITY@",  "@SYSDATE@",   "@SYSTIME@",   "@TIMELEFT@",
    "@TIMELIMIT@",  "@TIMEUSED@",  "@UPBYTES@",    "@UPFILES@",   "@USER@",      "$LASTMSGNO$", "$MSGCOUNT$",
    "$YES$",        "$NO$",        "@EVENT@",      "$RED$",       "$GREEN$",     "$YELLOW$",    "$BLUE$",
    "$MAGENTA$",    "$CYAN$",      "$WHITE$",      "$GRAY$",      "$DEFAULT$",   "@CLS@",       "$CLREOL$",
    "$NONSTOP$",    "@MORE@",      "@WAIT@",       "$IFMEMBER-",  "$PLAY$",      "@X",          "@BEEP@",
    "@BPS@",
};
static_assert(macro_names[static_cast<std::size_t>(macro::bps)] == "@BPS@");

inline constexpr std::string_view macro_name(macro m) { return macro_names[static_cast<std::size_t>(m)]; }

// The text a value macro stands for now; nullopt when its source was never
// stored (the macro then stays in the text as written). Not for the actions,
// $DISP-, $IFMEMBER- and @X.
std::optional<std::string> macro_value(macro m);

// The value is what a caller (or a host for the caller) typed: the name, the
// city, the phones, the connect text. It is put into a text as literal text:
// a macro or @X code in it stays those characters, and a control code in it
// becomes control_stand_in (core/text_utils.h).
bool caller_text_macro(macro m);

// The values that come from the call and PCBoard's records (the caller's
// name, the time left, the board's name and the rest) are looked up by the
// level that reads those files: installed once at start-up
// (set_macro_reactions). Not installed, those macros stay as written.
struct macro_reactions_state {
    std::optional<std::string> (*caller_value)(macro m) = nullptr;
};
inline macro_reactions_state g_macro_reactions;
void set_macro_reactions(const macro_reactions_state& reactions);
