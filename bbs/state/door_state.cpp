// SPDX-License-Identifier: MIT
#include "bbs/state/door_state.h"

#include <utility>

#include "core/text_utils.h"

void set_door_command(std::string program_name, std::string_view default_config, command_line command) {
    g_door.program_name = std::move(program_name);
    g_door.config_default = std::string(default_config);
    g_door.command = std::move(command);
    g_door.args = g_door.command.words;
    g_door.charset_option = g_door.command.charset;
    if (!g_door.command.drop_file.empty()) {
        // A host starts the door in its own directory and may name no
        // configuration file: the door's own is used.
        g_door.config_file_name = cut_text(g_door.args.empty() ? default_config : g_door.args[0], door_path_capacity);
        return;
    }
    if (!g_door.args.empty()) g_door.config_file_name = cut_text(g_door.args[0], door_path_capacity);
    if (g_door.args.size() >= 2) {
        g_door.pcb_dir = cut_text(g_door.args[1], door_path_capacity);
        // C:\ becomes C: so that joined names get a single backslash.
        if (g_door.pcb_dir.size() == 3) g_door.pcb_dir.resize(2);
    }
    if (g_door.args.size() >= 3) {
        const std::string& mode = g_door.args[2];
        g_door.pause_disabled = mode.size() == 2 && mode[1] == 'G';
    }
}

void set_kit_version(std::string version) { g_door.kit_version = std::move(version); }

void set_host_files(std::string door_bat_path, std::string pcbsys_path) {
    g_door.door_bat_path = std::move(door_bat_path);
    g_door.pcbsys_path = std::move(pcbsys_path);
}

void set_comspec(std::string_view comspec) { g_door.comspec = cut_text(comspec, door_path_capacity); }

void set_work_files(std::string scratch_file_name, std::string door_res_path, std::string trace_file_name) {
    g_door.scratch_file_name = std::move(scratch_file_name);
    g_door.mail_file_name = g_door.scratch_file_name;
    g_door.door_res_path = std::move(door_res_path);
    g_door.trace_file_name = std::move(trace_file_name);
}

void set_hand_over(hand_over kind) { g_door.hand_over_kind = kind; }

void set_caller_line(std::string line_name, std::string line_source) {
    g_door.line_name = std::move(line_name);
    g_door.line_source = std::move(line_source);
}

void set_charset(charset_setting charset) { g_door.charset = charset; }
void set_local_mode(bool local) { g_door.local_mode = local; }
void set_start_dir(std::string dir) { g_door.start_dir = std::move(dir); }
void set_door_dir(std::string dir) { g_door.door_dir = std::move(dir); }
void store_door_name(std::string_view name) { g_door.door_name = cut_text(name, door_name_capacity); }

// What the host hands over is the caller's text: shown, logged and written
// as it stands, never a control code.
void set_connect_text(std::string_view text) { g_door.connect_text = caller_text(cut_text(text, 8)); }
void set_page_length_unknown(int lines) { g_door.page_length_unknown = lines; }
void set_user_name(std::string_view name) { g_door.user_name = caller_text(cut_text(name, 30)); }
void set_first_name(std::string_view name) { g_door.first_name = caller_text(cut_text(name, 20)); }
void set_caller_alias(std::string_view alias) { g_door.alias = caller_text(cut_text(alias, 25)); }
void set_config_optional(bool optional) { g_door.config_optional = optional; }
void set_language_ext(std::string_view ext) { g_door.language_ext = cut_text(ext, 4); }
void set_security_level(std::int16_t level) { g_door.security_level = level; }
void set_current_conference(std::int16_t conference) { g_door.current_conference = conference; }
