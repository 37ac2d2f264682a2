/*
 * Puts the run-wide records into their starting state, then fills them from the command line and
 * the environment. door_environment_init clears first, since the reset would wipe whatever had
 * been stored, and joins its paths last because they need door.pcb_dir. set_door_files belongs
 * later in the start: it reads the user record and pcbdat, and pcbdat is one of the records
 * cleared here.
 */
#include "bbs/door_environment.h"

#include <string>
#include <string_view>
#include <vector>

#include "bbs/command_line.h"
#include "bbs/door_settings.h"
#include "bbs/door_state.h"
#include "bbs/pcboard_dat.h"
#include "bbs/pcboard_records.h"
#include "bbs/pcboard_sys.h"
#include "bbs/shutdown.h"
#include "bbs/time_limits.h"
#include "bbs/user_record.h"
#include "core/call.h"
#include "core/paths.h"
#include "core/text_utils.h"
#include "display/message_params.h"
#include "display/output.h"
#include "input/key_input.h"
#include "input/line_input.h"
#include "platform/env.h"

namespace {

// Characters kept of a name or path from outside; a longer one is cut with no message.
constexpr std::size_t path_capacity = 50;

void clear_records() {
    door_state_reset();
    pcboard_records_reset();
    pcbdat_reset();
    time_limits_reset();
    shutdown_reset();
    door_settings_reset();
    input.command_buffer.clear();
    message_params.param3_text.clear();
    message_params.param4_text.clear();
    paging_clear();
    key_input.shutdown_done = false;
    // A caller who is not yet known is shown on the console, at 19200, locally.
    set_pcbsys_text(pcbsys_field::display, "-1");
    set_pcbsys_text(pcbsys_field::port_speed, "19200");
    // The leading L matters: a connect speed that starts with it reads as a caller at the console.
    set_pcbsys_text(pcbsys_field::connect_speed, "Local");
}

// The part after the last slash: "/opt/doors/game" gives "game", and a name without a slash is
// kept whole. Empty when the system passes no argv[0].
std::string program_name(int argc, char** argv) {
    std::string name = argc > 0 && argv[0] ? argv[0] : "";
    if (auto slash = name.rfind('/'); slash != std::string::npos) name = name.substr(slash + 1);
    return name;
}

// The words count by position: configuration file, PCBoard directory, mode. The default name is
// stored uncut in config_default, whatever the words say.
void take_command_line(int argc, char** argv, std::string_view default_config) {
    std::vector<std::string> all;
    for (int i = 1; i < argc; ++i) all.emplace_back(argv[i]);
    door.program_name = program_name(argc, argv);
    door.config_default = std::string(default_config);
    door.command = parse_command_line(all);
    door.args = door.command.words;
    door.charset_option = door.command.charset;
    if (!door.command.drop_file.empty()) {
        // A host starts the door in its own directory and may name no
        // configuration file: the door's own is used.
        door.config_file_name = cut_text(door.args.empty() ? default_config : door.args[0], path_capacity);
        // Leaving here keeps words 2 and 3 from being read as directory and mode, so pcb_dir stays
        // empty as the reset left it.
        return;
    }
    // With no words at all config_file_name stays empty; only config_default then holds a name.
    if (door.args.size() >= 1) door.config_file_name = cut_text(door.args[0], path_capacity);
    if (door.args.size() >= 2) {
        door.pcb_dir = cut_text(door.args[1], path_capacity);
        // C:\ becomes C: so that joined names get a single backslash.
        if (door.pcb_dir.size() == 3) door.pcb_dir.resize(2);
    }
    if (door.args.size() >= 3) {
        const std::string& mode = door.args[2];
        if (!mode.empty()) set_exit_reason(mode[0]);
        // "RG" gives exit reason R and turns the More prompts off; "R" alone leaves them on, as
        // does a small g.
        door.pause_disabled = mode.size() == 2 && mode[1] == 'G';
    }
}

}  // namespace

void door_environment_init(int argc, char** argv, std::string_view default_config) {
    clear_records();
    door.kit_version = "3.40 of 04-01-91";
    take_command_line(argc, argv, default_config);
    pcbdat.caller_log_path.clear();     // no caller log before PCBOARD.DAT is read
    door.door_bat_path = path_join(door.pcb_dir, "$DOOR.BAT");
    door.pcbsys_path = path_join(door.pcb_dir, "PCBOARD.SYS");
    door.comspec = cut_text(env_get("COMSPEC").value_or(""), path_capacity);
}

// Case is ignored. Any other word, an empty one included, gives nullopt, so the caller can tell an
// unknown word from AUTO.
std::optional<charset_setting> parse_charset_setting(std::string_view word) {
    std::string upper = upper_copy(word);
    if (upper == "CP437") return charset_setting::cp437;
    if (upper == "UTF8" || upper == "UTF-8") return charset_setting::utf8;
    if (upper == "AUTO") return charset_setting::automatic;
    return std::nullopt;
}

void set_door_files() {
    std::string number = std::to_string(user_byte(user_field::capture_number));
    door.scratch_file_name = upper_copy(number + pcbdat.name_extension);
    door.mail_file_name = door.scratch_file_name;
    door.door_res_path = path_join("", "$DOOR.RES");
    door.trace_file_name = cut_text(env_get("CAPFILE").value_or(""), path_capacity);
    // CAPFILE wins when it is set and not empty. Otherwise node text "3" on a multi-node system
    // gives "3.OUT", and a single node gives "DEBUG.OUT".
    if (door.trace_file_name.empty())
        door.trace_file_name = (pcbdat.multi_node ? pcbdat.node_text : std::string("DEBUG")) + ".OUT";
}
