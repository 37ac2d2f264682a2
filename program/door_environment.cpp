// SPDX-License-Identifier: MIT
#include "program/door_environment.h"

#include <string>
#include <string_view>
#include <vector>

#include "bbs/records/door_settings.h"
#include "bbs/records/pcboard_dat.h"
#include "bbs/records/pcboard_records.h"
#include "bbs/records/pcboard_sys.h"
#include "bbs/records/user_record.h"
#include "bbs/services/log_off.h"
#include "bbs/services/time_limits.h"
#include "bbs/state/command_line.h"
#include "bbs/state/door_state.h"
#include "core/call.h"
#include "core/paths.h"
#include "core/text_utils.h"
#include "display/message_params.h"
#include "display/output.h"
#include "input/key_input.h"
#include "input/line_input.h"
#include "platform/env.h"

namespace {

void clear_records() {
    door_state_reset();
    pcboard_records_reset();
    pcbdat_reset();   // no caller log before PCBOARD.DAT is read
    time_limits_reset();
    log_off_reset();
    door_settings_reset();
    forget_command_line();
    set_message_text(3, "");
    set_message_text(4, "");
    paging_clear();
    set_shutdown_done(false);
    // A caller who is not yet known is shown on the console, at 19200, locally.
    set_pcbsys_text(pcbsys_field::display, "-1");
    set_pcbsys_text(pcbsys_field::port_speed, "19200");
    set_pcbsys_text(pcbsys_field::connect_speed, "Local");
}

std::string program_name(int argc, char** argv) {
    std::string name = argc > 0 && argv[0] ? argv[0] : "";
    if (auto slash = name.rfind('/'); slash != std::string::npos) name = name.substr(slash + 1);
    return name;
}

void take_command_line(int argc, char** argv, std::string_view default_config) {
    std::vector<std::string> all;
    for (int i = 1; i < argc; ++i) all.emplace_back(argv[i]);
    set_door_command(program_name(argc, argv), default_config, parse_command_line(all));
    if (g_door.command.drop_file.empty() && g_door.args.size() >= 3 && !g_door.args[2].empty())
        set_exit_reason(g_door.args[2][0]);
}

}   // namespace

void door_environment_init(int argc, char** argv, std::string_view default_config) {
    clear_records();
    set_kit_version("3.40 of 04-01-91");
    take_command_line(argc, argv, default_config);
    set_host_files(path_join(g_door.pcb_dir, "$DOOR.BAT"), path_join(g_door.pcb_dir, "PCBOARD.SYS"));
    set_comspec(env_get("COMSPEC").value_or(""));
}

std::optional<charset_setting> parse_charset_setting(std::string_view word) {
    std::string upper = upper_copy(word);
    if (upper == "CP437") return charset_setting::cp437;
    if (upper == "UTF8" || upper == "UTF-8") return charset_setting::utf8;
    if (upper == "AUTO") return charset_setting::automatic;
    return std::nullopt;
}

void set_door_files() {
    std::string number = std::to_string(user_byte(user_field::capture_number));
    std::string trace_file_name = cut_text(env_get("CAPFILE").value_or(""), door_path_capacity);
    if (trace_file_name.empty())
        trace_file_name = (g_pcbdat.multi_node ? g_pcbdat.node_text : std::string("DEBUG")) + ".OUT";
    set_work_files(upper_copy(number + g_pcbdat.name_extension), path_join("", "$DOOR.RES"), trace_file_name);
}
