// SPDX-License-Identifier: MIT
#include "program/startup.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "bbs/dropfiles/drop_file.h"
#include "bbs/records/door_settings.h"
#include "bbs/records/pcboard_dat.h"
#include "bbs/records/pcboard_records.h"
#include "bbs/records/pcboard_sys.h"
#include "bbs/records/user_record.h"
#include "bbs/records/user_record_fields.h"
#include "bbs/services/caller_log.h"
#include "bbs/services/start_failure.h"
#include "bbs/services/time_limits.h"
#include "bbs/state/command_line.h"
#include "bbs/state/door_state.h"
#include "comm/caller_charset.h"
#include "comm/serial_port.h"
#include "comm/terminal_probe.h"
#include "core/call.h"
#include "core/dates.h"
#include "core/file_layer.h"
#include "core/readbas.h"
#include "core/text_file.h"
#include "core/text_utils.h"
#include "core/waits.h"
#include "display/colour_codes.h"
#include "display/display_settings.h"
#include "fatal/error_reports.h"
#include "fatal/fatal_error.h"
#include "fatal/file_reports.h"
#include "fatal/sysop_lines.h"
#include "fatal/trace_file.h"
#include "input/key_input.h"
#include "input/line_input.h"
#include "platform/env.h"
#include "platform/files.h"
#include "platform/process.h"
#include "program/reactions.h"
#include "program/settings.h"
#include "screen/local_screen.h"
#include "sysop/status_line.h"

namespace {

constexpr std::size_t path_capacity = 50;

// CR LF lines for the local screen, LF lines for a terminal's stream.
std::string plain_lines(std::string_view text) {
    std::string plain;
    for (char c : text)
        if (c != '\r') plain += c;
    return plain;
}

// --help and --version, before anything else runs or draws.
void answer_help_or_version(int argc, char** argv, const door_program& program) {
    std::vector<std::string> args(argv + std::min(argc, 1), argv + argc);
    command_line command = parse_command_line(args);
    if (!command.help && !command.version) return;
    std::string name = argc > 0 ? argv[0] : "";
    if (auto slash = name.rfind('/'); slash != std::string::npos) name = name.substr(slash + 1);
    std::string text = command.help ? plain_lines(usage_text(name, program.config_file))
                                    : name + " (" + std::string(program.title) + ") " + std::string(program.version) +
                                          "\nOrvane door kit " + DOOR_KIT_VERSION + "\n";
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
    process_exit(0);
}

// The caller's line as the command line names it, else COMDEV: what is known
// of it before anything is read (a drop file's handle comes later).
std::string line_named_at_start(int argc, char** argv) {
    std::vector<std::string> args(argv + std::min(argc, 1), argv + argc);
    std::string line = parse_command_line(args).line;
    if (line.empty()) line = env_get("COMDEV").value_or("");
    return line;
}

std::string current_dir() { return cut_text(files_current_dir(), path_capacity); }

[[noreturn]] void usage(std::string_view mistake) {
    const std::string text = "\r\n" + usage_text(g_door.program_name, g_door.config_default);
    local_report(text);
    local_keep_after_close(text);   // the fatal report that follows is kept after it
    // The report keeps its fixed words; what is wrong is the sysop's line.
    std::string what = mistake.empty() ? std::string("the command line is not one of the forms above")
                                       : std::string(mistake);
    set_sysop_line(what + " (" + g_door.program_name + " --help shows the usage)");
    report_plain_error(" Invalid command parameters");
}

// The line could not be opened: the report names it and the reason.
void check_line_opened() {
    if (g_comm.open_error.empty()) return;
    std::string port = "COM" + std::to_string(g_pcbdat.comm_port);
    std::string source = g_door.line_source;
    if (source.empty() && env_get("COMDEV")) source = "COMDEV=" + g_comm.device;
    if (source.empty()) source = g_comm.device.empty() ? port + " (no COMDEV)" : port + " (" + g_comm.device + ")";
    std::string report = "Can't open the caller's line " + source + ": " + g_comm.line_error;
    start_failure(report, report + " (check how the host hands the door its line: -H, --stdio, --connect or COMDEV)");
}

// How long the start of a call may wait for the caller's terminal to say
// what it is: for the telnet terminal type, and again for the probe.
constexpr std::uint32_t terminal_answer_ms = 500;

// --charset wins over CHARSET=; a value the door does not know stops it at
// start-up, where the sysop setting it up sees the report.
void take_charset_setting() {
    if (g_door.charset_option) {
        std::optional<charset_setting> chosen = parse_charset_setting(*g_door.charset_option);
        if (!chosen) {
            set_sysop_line("--charset " + *g_door.charset_option + " is not cp437, utf8 or auto");
            report_plain_error(" Invalid --charset: " + *g_door.charset_option + " (cp437, utf8 or auto)");
        }
        set_charset(*chosen);
    } else if (g_door_settings.charset) {
        std::optional<charset_setting> chosen = parse_charset_setting(*g_door_settings.charset);
        if (!chosen) {
            set_sysop_line("CHARSET=" + *g_door_settings.charset + " in " + sysop_path(g_door.config_file_name) +
                           " is not cp437, utf8 or auto");
            report_plain_error(" Invalid CHARSET=" + *g_door_settings.charset + " in " + g_door.config_file_name +
                               " (cp437, utf8 or auto)");
        }
        set_charset(*chosen);
    }
}

// The caller's character set, once, before anything is sent: the setting,
// else the telnet terminal type, else for an ANSI caller the cursor probe.
caller_charset detect_charset() {
    if (g_call.local_connect || !carrier_present()) return caller_charset::cp437;
    if (auto by_type = charset_of_terminal_type(await_terminal_type(terminal_answer_ms))) return *by_type;
    if (!g_colour.ansi_enabled) return caller_charset::cp437;
    return probe_cursor(terminal_answer_ms);
}

void choose_caller_charset() {
    switch (g_door.charset) {
    case charset_setting::cp437: charset_choose(caller_charset::cp437); break;
    case charset_setting::utf8: charset_choose(caller_charset::utf8); break;
    case charset_setting::automatic: charset_choose(detect_charset()); break;
    }
}

void load_remote_caller() {
    load_pcboard_sys();
    read_pcboard_dat();
    choose_comm_driver();
    load_user();
}

// The serial driver's settings, before com_open reads them.
void set_serial_settings() {
    // A start that names the line on its command line (-H, --stdio) has one
    // whatever port PCBOARD.DAT names.
    if (!g_call.local_connect && g_pcbdat.comm_port == 0 && !g_door.command.line.empty()) set_comm_port(1);
    if (g_door.line_name.empty() && !g_door.command.line.empty()) {
        set_caller_line(g_door.command.line, g_door.command.line_option);
    }
    set_line_settings(g_door.line_name, g_call.local_connect ? 0 : static_cast<std::uint8_t>(g_pcbdat.comm_port),
                      g_pcbdat.ignore_cts, g_pcbdat.strip_high_bit);
}

void start_trace() {
    // trace_file_open leaves trace_enabled telling whether the file opened.
    if (!g_file_layer.trace_enabled) return;
    trace_file_open();
    if (g_file_layer.trace_enabled)
        trace_line(date_text() + " " + time_text() + " (" + g_door.connect_text + ") " + g_door.user_name);
}

}   // namespace

void route_local_reports() { set_local_reports(local_report, local_keep_after_close); }

void door_units_init(int argc, char** argv, const door_program& program) {
    answer_help_or_version(argc, argv, program);
    install_fatal_reactions();   // the fatal road reaches the caller log
    file_reports_install();      // the file layer's failures take the fatal road
    // Reports made before the line is open must not reach the caller on it
    // either (a host that makes the line standard error too).
    const std::string line = line_named_at_start(argc, argv);
    process_name_callers_line(line);
    // The caller is on standard input and output: the console must not draw there.
    console_init(line == "stdio");
    route_local_reports();
    file_layer_init();   // trace setting (ORVDEBUG) and retry count (RETRY_COUNT)
    door_environment_init(argc, argv, program.config_file);
    set_config_optional(program.config_file_optional);
    // The display files keep no header between calls: nothing to clear.
    comm_reset();   // trace off, serial queues empty
    set_drain_guard(output_wait_must_end);
    install_reactions();
}

void door_startup() {
    store_door_name("Orvane");
    install_handlers();
    if (!g_door.command.mistake.empty()) usage(g_door.command.mistake);
    bool drop_file = !g_door.command.drop_file.empty();
    set_local_mode(!drop_file && g_door.args.back() == "LOCAL");
    if (drop_file) drop_file_setup();
    else if (g_door.local_mode) local_setup();
    else load_remote_caller();
    read_door_settings();
    if (drop_file) apply_board_settings();
    hand_down_settings();
    take_charset_setting();
    set_text_attr(0x0F);   // white on black
    set_serial_settings();
    com_open();
    check_line_opened();
    check_carrier();
    if (!g_call.dropped) choose_caller_charset();
    status_init();
    set_door_dir(g_door.start_dir);
    set_door_files();
    start_trace();
    fault_report_prepare();   // a crash report from here on names the caller
    forget_command_line();
    forget_scratch_line();
    check_time_limits(true);
}

void local_setup() {
    set_exit_reason('K');
    set_start_dir(current_dir());
    set_connect_text("Local");
    set_user_name("SYSOP");
    set_first_name("SYSOP");
    set_pcbsys_text(pcbsys_field::logon_time, time_text());
    set_pcbsys_text(pcbsys_field::caller_alarm, "-1");
    set_pcbsys_int(pcbsys_field::user_number, 1);
    set_pcbsys_int(pcbsys_field::logon_minute, static_cast<std::int16_t>(minutes_since_midnight()));
    set_pcbsys_int(pcbsys_field::added_minutes, 0);
    set_pcbsys_int(pcbsys_field::time_allowed, 120);
    set_pcbsys_int(pcbsys_field::time_adjustment, 0);
    set_pcbsys_int(pcbsys_field::credit_minutes, 0);
    set_pcbsys_graphics('N');
    set_ansi_enabled(false);
    read_pcboard_dat();
    load_user();
    if (g_pcbdat.local_graphics) {
        set_ansi_enabled(true);
        set_pcbsys_graphics('Y');
    }
}

void drop_file_setup() {
    load_drop_file();
    choose_comm_driver();
}

void choose_comm_driver() {
    set_start_dir(current_dir());
    set_bios_serial(true);
    if (g_door.config_file_name == "NONE") return;
    // A host that names no configuration file may start a door that needs
    // none: without the door's own beside it, the defaults hold.
    if (g_door.config_optional && !g_door.command.drop_file.empty() && g_door.args.empty() &&
        !dos_exists(g_door.config_file_name))
        return;
    // A directory never becomes a file: no retries, and the true reason.
    if (files_stat(g_door.config_file_name).is_directory) open_failed(10000, g_door.config_file_name, EISDIR);
    text_file config;
    assign_file(config, g_door.config_file_name);
    if (text_try_reset(config) != 0) open_failed(10000, g_door.config_file_name);
    std::string line;
    if (!text_eof(config)) text_read_line(config, line, 255);
    upper_in_place(line);
    if (!g_call.local_connect && !line.empty() && (line[0] == 'I' || line[0] == 'H')) set_bios_serial(false);
    text_close(config);
}
