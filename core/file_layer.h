// SPDX-License-Identifier: MIT
// The DOS file layer: handles, retries, one-line error reports.
//
// A failed call writes one line " DOS error [name] on file [file] during
// [operation]" to trace_output and pauses 3 seconds so that a sysop watching
// the local screen can read it. A missing file on open is no failure: -1, no
// report, no pause.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// Where reports and trace lines go: the local screen until the trace file
// takes over (and after it is closed again). Start-up installs the
// console's report routing; before that, and in programs without it,
// standard error (never standard output, which may be the caller's line).
using text_sink = void (*)(std::string_view text);
void standard_output_sink(std::string_view text);

// What the layer hands up to the level that decides what it means: a line
// it carries on after (for the sysop and the caller log), a run-time I/O
// error of the text files, or a failure nothing can carry on from. The fatal
// road installs its sink at start-up; the plain one writes the text, with
// the values it names put in, to standard_output.
enum class file_report_kind : std::uint8_t { shown, runtime_error, failure };
struct file_report {
    file_report_kind kind = file_report_kind::shown;
    std::string_view text;         // shown, failure: the text, naming the values below
    int runtime_code = 0;          // runtime_error: the I/O result code
    const void* place = nullptr;   // runtime_error: where the failing call was made
    // The values a failure's text names, each one only when given.
    std::optional<std::string_view> name;   // $3$
    std::optional<std::string_view> file;   // $4$
    std::optional<std::uint16_t> word5;     // $5W$
    std::optional<std::uint16_t> word6;     // $6W$
    std::optional<std::int32_t> long7;      // $7L$
    // runtime_error: the file it is about as the door named it, and what
    // was being done to it ("open", "create", "write"), for the sysop's line.
    std::optional<std::string_view> subject;
    std::string_view action;
};
using report_sink = void (*)(const file_report& report);
void plain_report_sink(const file_report& report);

inline constexpr std::size_t dos_name_capacity = 64;
// A Linux path from the root is no DOS name: a host's drop file or node
// directory is often longer than 64 characters, and cut it would name
// another file.
inline constexpr std::size_t linux_path_capacity = 4095;
// The name as the file layer keeps it: a DOS name cut to 64 characters, a
// Linux path from the root whole.
std::string dos_name_cut(std::string_view name);

struct file_layer_state {
    text_sink trace_output = standard_output_sink;
    text_sink standard_output = standard_output_sink;   // the local screen
    text_sink keep_after_close = nullptr;               // a last report, shown again once the screen is given back
    report_sink reports = plain_report_sink;            // the fatal road's, from start-up on
    bool trace_enabled = false;                         // ORVDEBUG=ON: dos_exists writes its trace line
    std::int16_t retry_count = 5;                       // attempts of dos_open, dos_read, dos_lock_region
    std::uint16_t dos_error = 0;                        // code of the last reported failure
    std::string dos_name;                               // name of the call under way, at most 64
    std::map<int, std::string> handle_names;            // name each handle was opened under
    bool dos_write_short = false;                       // the last dos_write wrote fewer bytes than asked
    std::int32_t seek_result = 0;                       // position after the last seek
    std::int32_t last_result = 0;                       // the register result of the last call (-1 after a report)
    std::uint32_t report_wait_ms = 3000;                // the pause after each report
};
inline file_layer_state g_file_layer;
void file_layer_reset();

// Where reports go while the local screen shows the call, and where a last
// one goes once the screen is given back.
void set_local_reports(text_sink standard_output, text_sink keep_after_close);
// The trace lines (ORVDEBUG) go to `sink` from now on.
void trace_to(text_sink sink);
// No more trace lines; trace_output is left where it is.
void trace_off();
// Trace output back on the local screen (standard_output).
void trace_output_to_screen();
// The name a report gives the call under way (dos_name), as given.
void set_dos_name(std::string_view name);
// The handle is named in reports by the current dos_name.
void record_handle(int handle);

// Start-up: trace_output := standard output; trace_enabled := ORVDEBUG is
// exactly "ON"; retry_count := RETRY_COUNT, or 5 when it is absent, not a
// number or 0.
void file_layer_init();

// Writes text + CR LF to trace_output.
void trace_line(std::string_view text);

// The report itself: line on trace_output, dos_error set, the pause.
void dos_error_report(std::string_view operation, std::uint16_t code);

// The sink the layer's reports and failures go to.
void set_report_sink(report_sink sink);
// A line the layer carries on after: shown, and kept in the caller log.
void file_report_line(std::string_view text);
// A run-time I/O error (the code, and the place of the call that made it;
// the file and what was done to it when known).
[[noreturn]] void file_runtime_error(int code, std::string_view subject = {}, std::string_view action = {});
// A failure nothing can carry on from. When the sink comes back (the plain
// one does), the program ends with exit code 99.
[[noreturn]] void file_failed(const file_report& report);

// mode 0 read, 1 write, 2 read and write. Retried up to retry_count times;
// a missing file gives -1 at once and silently, a missing directory after
// one report.
std::int16_t dos_open(std::string_view name, std::uint8_t mode);
std::int16_t dos_create(std::string_view name);   // creates or truncates
void dos_close(std::int16_t handle);              // errors ignored
// Bytes read (fewer at the end), or -1. Retried only on ACCESS DENIED.
int dos_read(std::int16_t handle, void* buffer, std::uint16_t count);
// Bytes written, or -1 after a report; sets dos_write_short.
int dos_write(std::int16_t handle, const void* buffer, std::uint16_t count);
// method 0 start, 1 current, 2 end. False after a report.
bool dos_lseek(std::int16_t handle, std::int32_t offset, std::uint8_t method);
bool dos_rseek(std::int16_t handle, std::uint16_t record, std::uint16_t size, std::uint8_t method);
std::int32_t dos_seek_result();
// Positions a file for appending on its first Ctrl-Z in the last 128 bytes
// block, or at its end.
void dos_seek_eof_mark(std::int16_t handle);
void dos_delete(std::string_view name);   // errors ignored
bool dos_exists(std::string_view name);   // a directory counts as existing
// The name the handle was opened under ("" when unknown).
std::string handle_name(std::int16_t handle);

// Copies byte for byte; false after a report (a full disk removes the
// partial copy and says "Sorry, no disk space for " + destination).
bool copy_file(std::string_view source, std::string_view destination);
// Renames, else copies and deletes the source. A moved file gets the current
// date and time.
bool move_file(std::string_view source, std::string_view destination);
// Creates the file empty (the marker files PCBoard looks for).
void touch_file(std::string_view name);

// Replaces the file in one step: a temporary file beside it is written,
// synced and renamed over it, so readers see the old file or the new one.
// False after a report.
bool dos_replace_file(std::string_view name, std::span<const std::uint8_t> bytes);
// As dos_replace_file, with `head` in place of the file's first bytes and
// every byte the old file holds from keep_from on after it, whatever its
// size: what nobody reads here goes back as it came.
bool dos_replace_file_head(std::string_view name, std::span<const std::uint8_t> head, std::uint64_t keep_from);

// The record lock of a USERS record for the length of one transfer. A range
// held by another node is ACCESS DENIED, reported and retried as reads are
// ("LOCK"); false when the attempts are used up.
bool dos_lock_region(std::int16_t handle, std::uint32_t offset, std::uint32_t length);
void dos_unlock_region(std::int16_t handle, std::uint32_t offset, std::uint32_t length);
