// SPDX-License-Identifier: MIT
#include "core/file_layer.h"

#include <vector>

#include "core/memory.h"
#include "core/text_utils.h"
#include "core/waits.h"
#include "platform/env.h"
#include "platform/files.h"
#include "platform/process.h"

namespace {

// Wraps the platform's files_ calls in DOS-style operations that share one state record,
// g_file_layer. Calls by name put the trimmed name in dos_name; open and create also store it
// under the handle, so that a failing read, write, seek or lock can name its file. Failures arrive
// as negative DOS codes, and dos_error_report turns them into a trace line, a stored code and a
// pause before the caller gets -1 or false. Copying, moving and replacing whole files build on
// these pieces. Failures that end the program go through the report sink first.
constexpr std::uint8_t ctrl_z = 0x1A;
constexpr std::uint16_t eof_block_size = 128;
constexpr std::uint16_t copy_buffer_size = 32768;
// copy_file leaves this much of the largest free block untouched when it sizes its buffer.
constexpr std::uint32_t copy_memory_reserve = 2048;
// Stands in when a write comes back short, since such a write brings no error code of its own.
constexpr std::uint16_t disk_full_code = 39;
constexpr int failure_exit_code = 99;

// Trailing blanks and control characters off, at most 64 characters kept.
// False when nothing is left: the operation fails without a call or a report.
bool dos_set_name(std::string_view name) {
    std::string trimmed(name);
    trim_right(trimmed);
    // dos_name is shared by all calls, so each call by name overwrites it. Whoever needs the name
    // after another call must take a copy, as replace_file does.
    g_file_layer.dos_name = dos_name_cut(trimmed);
    return !g_file_layer.dos_name.empty();
}

// Reads, writes and seeks name the file by its handle in a report.
void name_handle(std::int16_t handle) {
    // A handle that was never recorded leaves dos_name as it was, so the report then carries the
    // name of an earlier call.
    auto it = g_file_layer.handle_names.find(handle);
    if (it != g_file_layer.handle_names.end()) g_file_layer.dos_name = it->second;
}

std::string error_name(std::uint16_t code) {
    switch (code) {
    case 2: return "FILE NOT FOUND";
    case 3: return "DIR NOT FOUND";
    case 5: return "ACCESS DENIED";
    default: return std::to_string(code);
    }
}

bool has_wildcard(std::string_view name) { return name.find_first_of("*?") != std::string_view::npos; }

// A search with wildcards in the last part of the name, as find-first does.
bool wildcard_exists(const std::string& name) {
    auto split = name.find_last_of("\\/:");
    // The separator stays with the directory: "C:\DL\*.ZIP" splits into "C:\DL\" and "*.ZIP". A
    // name without one is looked up in ".".
    std::string directory = split == std::string::npos ? "." : name.substr(0, split + 1);
    std::string pattern = upper_copy(split == std::string::npos ? name : name.substr(split + 1));
    auto entries = files_list(directory);
    // A directory that cannot be listed counts as no match and is not reported.
    if (!entries) return false;
    for (auto& entry : *entries) {
        if (wildcard_match(pattern, entry)) return true;
    }
    return false;
}

// A failure's text with the values it names put in, plainly.
std::string failure_text(const file_report& report) {
    std::string text(report.text);
    auto put = [&](std::string_view mark, const std::string& value) {
        // The search goes on behind the inserted value, so a value that contains its own mark
        // cannot keep the loop running forever.
        for (auto at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size()))
            text.replace(at, mark.size(), value);
    };
    // A value that was not given leaves its mark standing in the text.
    if (report.name) put("$3$", std::string(*report.name));
    if (report.file) put("$4$", std::string(*report.file));
    if (report.word5) put("$5W$", std::to_string(*report.word5));
    if (report.word6) put("$6W$", std::to_string(*report.word6));
    if (report.long7) put("$7L$", std::to_string(*report.long7));
    return text;
}

}   // namespace

void standard_output_sink(std::string_view text) { process_report(log_text(text)); }

void plain_report_sink(const file_report& report) {
    std::string line;
    switch (report.kind) {
    case file_report_kind::shown: line = std::string(report.text); break;
    case file_report_kind::runtime_error: line = "Runtime error: " + std::to_string(report.runtime_code); break;
    case file_report_kind::failure: line = "Error: " + failure_text(report); break;
    }
    g_file_layer.standard_output(line + "\r\n");
}

void set_report_sink(report_sink sink) { g_file_layer.reports = sink; }

void file_report_line(std::string_view text) {
    file_report report;
    // The report only views the caller's text, so a sink that wants to keep it beyond the call has
    // to copy it.
    report.text = text;
    g_file_layer.reports(report);
}

// Not inlined into its caller, so the return address is the failing call's.
[[gnu::noinline]] void file_runtime_error(int code, std::string_view subject, std::string_view action) {
    file_report report;
    report.kind = file_report_kind::runtime_error;
    report.runtime_code = code;
    // An empty subject stays unset, which lets the sink tell an unknown file from a named one.
    if (!subject.empty()) report.subject = subject;
    report.action = action;
    report.place = __builtin_return_address(0);
    file_failed(report);
}

void file_failed(const file_report& report) {
    g_file_layer.reports(report);
    // Reached only when the sink returns; it is what keeps the promise that this function never
    // does.
    process_exit(failure_exit_code);
}

std::string dos_name_cut(std::string_view name) {
    return cut_text(name, name.starts_with('/') ? linux_path_capacity : dos_name_capacity);
}

void file_layer_reset() { g_file_layer = {}; }

void set_local_reports(text_sink standard_output, text_sink keep_after_close) {
    g_file_layer.standard_output = standard_output;
    g_file_layer.keep_after_close = keep_after_close;
}

void trace_to(text_sink sink) {
    g_file_layer.trace_enabled = true;
    g_file_layer.trace_output = sink;
}

void trace_off() { g_file_layer.trace_enabled = false; }

void trace_output_to_screen() { g_file_layer.trace_output = g_file_layer.standard_output; }

void set_dos_name(std::string_view name) { g_file_layer.dos_name = name; }

// The entry is overwritten when a handle number is used again. Closing does not remove it, so
// handle_name still answers for a closed handle.
void record_handle(int handle) { g_file_layer.handle_names[handle] = g_file_layer.dos_name; }

void file_layer_init() {
    g_file_layer.trace_output = g_file_layer.standard_output;
    auto debug = env_get("ORVDEBUG");
    g_file_layer.trace_enabled = debug && *debug == "ON";

    // A count below 1 would make every open fail, so only a positive count
    // replaces the default.
    g_file_layer.retry_count = 5;
    if (auto text = env_get("RETRY_COUNT")) {
        std::string value = *text;
        trim_left(value);
        std::size_t at = 0;
        bool negative = false;
        // One sign is consumed here: "+7" gives 7, while "-3" becomes -3 and fails the range test
        // at the end. A sign with nothing before it but blanks and no digit after it fails there
        // too, as 0.
        if (at < value.size() && (value[at] == '+' || value[at] == '-')) negative = value[at++] == '-';
        long long number = 0;
        bool digits = at < value.size();
        for (; at < value.size(); ++at) {
            // The size is tested before the next digit is added, so number never grows past 32767
            // * 10 + 9 = 327679 however long the text is. Any other character, a trailing blank
            // included, rejects the whole value.
            if (value[at] < '0' || value[at] > '9' || number > 32767) {
                digits = false;
                break;
            }
            number = number * 10 + (value[at] - '0');
        }
        if (negative) number = -number;
        if (digits && number >= 1 && number <= 32767) g_file_layer.retry_count = static_cast<std::int16_t>(number);
    }
}

void trace_line(std::string_view text) {
    std::string line(text);
    line += "\r\n";
    // Does not look at trace_enabled, so error reports are written even with tracing off;
    // dos_exists tests the flag itself.
    if (g_file_layer.trace_output != nullptr) g_file_layer.trace_output(line);
}

// Takes the file's name from dos_name, which must be set before the call. The pause comes last and
// holds up the caller, so a retry loop waits once for each failed attempt.
void dos_error_report(std::string_view operation, std::uint16_t code) {
    g_file_layer.dos_error = code;
    trace_line(" DOS error [" + error_name(code) + "] on file [" + g_file_layer.dos_name + "] during [" +
               std::string(operation) + "]");
    g_file_layer.last_result = -1;
    tick_delay(g_file_layer.report_wait_ms);
}

std::int16_t dos_open(std::string_view name, std::uint8_t mode) {
    // A count below 1 fails here silently and leaves last_result alone, whereas dos_read and
    // dos_lock_region still make one attempt.
    if (g_file_layer.retry_count < 1) return -1;
    for (int attempt = 1; attempt <= g_file_layer.retry_count; ++attempt) {
        if (!dos_set_name(name)) {
            g_file_layer.last_result = dos_file_not_found;
            return -1;
        }
        int result = files_open(g_file_layer.dos_name, mode);
        if (result >= 0) {
            record_handle(result);
            g_file_layer.last_result = result;
            return static_cast<std::int16_t>(result);
        }
        // The platform returns the DOS error code negated, so -5 becomes 5, ACCESS DENIED.
        auto code = static_cast<std::uint16_t>(-result);
        if (code == dos_file_not_found) {
            g_file_layer.last_result = code;   // a missing file is an ordinary outcome
            return -1;
        }
        // Other errors are tried again, each after its own report and pause: five attempts at the
        // default 3000 ms take some 15 seconds before -1 comes back.
        dos_error_report("OPEN", code);
        if (code == dos_path_not_found) return -1;
    }
    return -1;
}

// Makes a single attempt, unlike dos_open. A name with nothing left after trimming fails without a
// report and leaves the path-not-found code in last_result.
std::int16_t dos_create(std::string_view name) {
    if (!dos_set_name(name)) {
        g_file_layer.last_result = dos_path_not_found;
        return -1;
    }
    int result = files_create(g_file_layer.dos_name);
    if (result < 0) {
        dos_error_report("CREAT", static_cast<std::uint16_t>(-result));
        return -1;
    }
    record_handle(result);
    g_file_layer.last_result = result;
    return static_cast<std::int16_t>(result);
}

void dos_close(std::int16_t handle) {
    // A negative handle is passed over, so the result of a failed open may be handed in.
    if (handle >= 0) files_close(handle);
}

int dos_read(std::int16_t handle, void* buffer, std::uint16_t count) {
    int attempts = g_file_layer.retry_count < 1 ? 1 : g_file_layer.retry_count;
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        std::int32_t result = files_read(handle, buffer, count);
        if (result >= 0) {
            g_file_layer.last_result = result;
            return result;
        }
        auto code = static_cast<std::uint16_t>(-result);
        // Other calls may have changed dos_name since this handle was opened, so it is fetched
        // again before the report.
        name_handle(handle);
        dos_error_report("READ", code);
        if (code != dos_access_denied) break;   // what a region locked by another node gives
    }
    return -1;
}

int dos_write(std::int16_t handle, const void* buffer, std::uint16_t count) {
    std::int32_t result = files_write(handle, buffer, count);
    if (result < 0) {
        name_handle(handle);
        dos_error_report("WRITE", static_cast<std::uint16_t>(-result));
        g_file_layer.dos_write_short = true;
        return -1;
    }
    g_file_layer.last_result = result;
    // A short write is no error at this level: there is no report and the smaller count is
    // returned. Callers must compare the count or look at dos_write_short.
    g_file_layer.dos_write_short = result != count;
    return result;
}

namespace {

bool seek_reported(std::int16_t handle, std::int64_t offset, std::uint8_t method, std::string_view operation) {
    std::int64_t result = files_seek(handle, offset, method);
    if (result < 0) {
        name_handle(handle);
        dos_error_report(operation, static_cast<std::uint16_t>(-result));
        g_file_layer.seek_result = -1;
        return false;
    }
    // Keeps the low 32 bits of the position, so 3000000000 is stored as -1294967296. Use the
    // returned bool to detect failure, not the sign of the stored value.
    g_file_layer.seek_result = static_cast<std::int32_t>(static_cast<std::uint32_t>(result));
    return true;
}

}   // namespace

// An offset of -1 means 4294967295 with method 0, but one byte back with methods 1 and 2.
bool dos_lseek(std::int16_t handle, std::int32_t offset, std::uint8_t method) {
    // From the start DOS takes the offset as unsigned 32 bits.
    std::int64_t position = method == 0 ? std::int64_t{static_cast<std::uint32_t>(offset)} : offset;
    return seek_reported(handle, position, method, "LSEEK");
}

bool dos_rseek(std::int16_t handle, std::uint16_t record, std::uint16_t size, std::uint8_t method) {
    // Widened before multiplying; the largest product, 65535 * 65535 = 4294836225, still fits
    // unsigned 32 bits. The other methods read the same bits as a signed distance.
    std::uint32_t offset = std::uint32_t{record} * size;
    std::int64_t position = method == 0 ? std::int64_t{offset} : std::int64_t{static_cast<std::int32_t>(offset)};
    return seek_reported(handle, position, method, "RSEEK");
}

std::int32_t dos_seek_result() { return g_file_layer.seek_result; }

void dos_seek_eof_mark(std::int16_t handle) {
    if (!dos_lseek(handle, 0, 2)) return;
    // Holds the last byte's position, not the length, so that a file of exactly 256 bytes yields
    // the full block at 128 and not an empty one at 256. With 300 bytes it is 299, and the block
    // starts at 299 - 43 = 256.
    std::int32_t size = dos_seek_result() - 1;
    if (size < 0) return;   // an empty file: stay at its end
    std::int32_t block = size - size % eof_block_size;
    if (!dos_lseek(handle, block, 0)) return;
    std::uint8_t buffer[eof_block_size];
    int got = dos_read(handle, buffer, eof_block_size);
    if (got < 0) {
        // Without the last block's bytes, the end is the only safe place:
        // writing from the block's start would overwrite what is there.
        dos_lseek(handle, 0, 2);
        return;
    }
    int passed = 0;
    while (passed < got && buffer[passed] != ctrl_z) ++passed;
    // The read has moved the position, so it is set again in either case. With the block at 256
    // and Ctrl-Z at index 10 it becomes 266; without a mark, passed equals got and this is the end
    // of what was read.
    dos_lseek(handle, block + passed, 0);
}

void dos_delete(std::string_view name) {
    if (dos_set_name(name)) files_delete(g_file_layer.dos_name);
}

bool dos_exists(std::string_view name) {
    if (!dos_set_name(name)) return false;
    std::string trimmed = g_file_layer.dos_name;
    // Only names with * or ? go through the directory listing; a plain name is asked for directly.
    bool found = has_wildcard(trimmed) ? wildcard_exists(trimmed) : files_stat(trimmed).exists;
    if (g_file_layer.trace_enabled) {
        trace_line("dos_exists(" + trimmed + ")? -> " + (found ? "TRUE" : "FALSE"));
    }
    return found;
}

std::string handle_name(std::int16_t handle) {
    auto it = g_file_layer.handle_names.find(handle);
    return it == g_file_layer.handle_names.end() ? std::string() : it->second;
}

bool copy_file(std::string_view source, std::string_view destination) {
    std::int16_t from = dos_open(source, 0);
    if (from < 0) return false;
    // The buffer is sized before the destination is created, so that a copy
    // that cannot run leaves an existing destination as it was.
    std::uint32_t largest = dos_largest_block();
    // Guarantees a buffer of at least one byte and keeps the subtraction below from wrapping. A
    // largest block of 10000 gives a buffer of 7952.
    if (largest < copy_memory_reserve + 1) {
        dos_close(from);
        file_report_line("Can't allocate COPY_FILE buffer!");
        return false;
    }
    std::uint32_t size = copy_buffer_size;
    if (largest - copy_memory_reserve < size) size = largest - copy_memory_reserve;
    std::int16_t to = dos_create(destination);
    if (to < 0) {
        dos_close(from);
        return false;
    }
    dos_block buffer;
    dos_getmem(buffer, static_cast<std::uint16_t>(size));
    int read = 0;
    int written = 0;
    bool read_failed = false;
    // Goes on while whole buffers are written. A file of exactly 65536 bytes with a 32768 buffer
    // takes a third pass that reads and writes 0 bytes, leaving written equal to read. A short
    // last piece ends the loop the same way, and a failed write ends it with the two unequal.
    do {
        read = dos_read(from, buffer.data.get(), static_cast<std::uint16_t>(size));
        if (read < 0) {
            read_failed = true;   // reported by the read; nothing more is written
            break;
        }
        written = dos_write(to, buffer.data.get(), static_cast<std::uint16_t>(read));
    } while (written == static_cast<int>(size));
    dos_freemem(buffer);
    dos_close(from);
    // On disk before anyone deletes the original (move_file does next): a
    // copy the disk never confirmed counts as no space.
    if (!read_failed && written == read && files_fsync(to) < 0) written = -1;
    dos_close(to);
    if (read_failed) {
        dos_delete(destination);
        return false;
    }
    // Covers a short write, a failed one and a failed sync alike: the partial destination is
    // removed and the disk space line is shown.
    if (written != read) {
        dos_delete(destination);
        file_report_line("Sorry, no disk space for " + std::string(destination));
        return false;
    }
    return true;
}

bool move_file(std::string_view source, std::string_view destination) {
    std::string from(source);
    std::string to(destination);
    trim_right(from);
    trim_right(to);
    if (files_rename(from, to, false) == 0) {
        // Rewriting the first byte stamps the moved file with the time of the
        // move; any failure here is of no consequence.
        int fd = files_open(to, 2);
        // Uses the platform calls directly, so a failure here brings no report and no pause.
        if (fd >= 0) {
            std::uint8_t first = 0;
            // The read moves past the first byte, so the position must return to 0 before it is
            // written back. An empty file reads 0 bytes and is left alone.
            if (files_read(fd, &first, 1) == 1 && files_seek(fd, 0, 0) == 0) files_write(fd, &first, 1);
            files_close(fd);
        }
        return true;
    }
    if (!copy_file(source, destination)) return false;
    // Reached only after the copy succeeded; a failed copy returns above with the source still in
    // place. The result of the delete is not checked, so true means the destination is complete.
    dos_delete(source);
    return true;
}

void touch_file(std::string_view name) {
    // dos_create truncates, so touching an existing file empties it.
    std::int16_t handle = dos_create(name);
    if (handle != -1) dos_close(handle);
}

namespace {

// The old file's bytes from `from` on, copied to the end of `to`: 0, or the
// DOS error (a full disk: disk_full_code).
int copy_tail(std::string_view source, std::uint64_t from, int to) {
    int fd = files_open(source, 0);
    if (fd < 0) return -fd;
    int code = 0;
    if (files_seek(fd, static_cast<std::int64_t>(from), 0) < 0) code = dos_general_failure;
    std::vector<std::uint8_t> block(64 * 1024);
    while (code == 0) {
        std::int32_t got = files_read(fd, block.data(), static_cast<std::uint32_t>(block.size()));
        if (got <= 0) {
            if (got < 0) code = -got;
            break;
        }
        // Appends at the current position of `to`, which the caller has left just behind the new
        // head. The caller also owns that handle; only the source is closed here.
        std::int32_t written = files_write(to, block.data(), static_cast<std::uint32_t>(got));
        if (written < 0) code = -written;
        else if (written != got) code = disk_full_code;
    }
    files_close(fd);
    return code;
}

// Builds the new contents in a temporary file, syncs and closes it, and only then renames it over
// the target. Until the rename the old file is not written to, so a failure at any earlier step
// costs just the temporary file. Without keep_from nothing of the old file is carried over.
bool replace_file(std::string_view name, std::span<const std::uint8_t> bytes, std::optional<std::uint64_t> keep_from) {
    if (!dos_set_name(name)) return false;
    std::string final_name = g_file_layer.dos_name;
    std::string target = files_replace_target(final_name);
    std::string temp_name;
    int fd = files_create_beside(target, temp_name);
    if (fd < 0) {
        dos_error_report("CREAT", static_cast<std::uint16_t>(-fd));
        return false;
    }
    // An empty span skips the write and counts as 0 bytes written, which passes the size check
    // below and produces an empty head.
    std::int32_t written = bytes.empty() ? 0 : files_write(fd, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    int code = 0;
    std::string_view operation = "WRITE";
    if (written < 0) {
        code = -written;
    } else if (static_cast<std::size_t>(written) != bytes.size()) {
        code = disk_full_code;
    } else if (keep_from && (code = copy_tail(target, *keep_from, fd)) != 0) {
        // Names the whole tail copy in the report, whichever of its steps returned the code.
        operation = "READ";
    } else if (int synced = files_fsync(fd); synced < 0) {
        // The sync has to succeed before the rename; otherwise a crash could leave the final name
        // on data that never reached the disk.
        code = -synced;
    }
    files_close(fd);
    if (code == 0) {
        if (int renamed = files_rename(temp_name, target, true); renamed < 0) {
            code = -renamed;
            operation = "RENAM";
        }
    }
    if (code != 0) {
        files_delete(temp_name);
        // Puts the requested name back for the report, so the sysop reads that one and not the
        // temporary file's.
        g_file_layer.dos_name = final_name;
        dos_error_report(operation, static_cast<std::uint16_t>(code));
        return false;
    }
    return true;
}

}   // namespace

bool dos_replace_file(std::string_view name, std::span<const std::uint8_t> bytes) {
    return replace_file(name, bytes, std::nullopt);
}

bool dos_replace_file_head(std::string_view name, std::span<const std::uint8_t> head, std::uint64_t keep_from) {
    // keep_from counts in the old file and need not equal the head's length. A head of 100 bytes
    // with keep_from 128 turns a file of 1000 bytes into one of 100 + 872 = 972.
    return replace_file(name, head, keep_from);
}

bool dos_lock_region(std::int16_t handle, std::uint32_t offset, std::uint32_t length) {
    int attempts = g_file_layer.retry_count < 1 ? 1 : g_file_layer.retry_count;
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        int result = files_lock(handle, offset, length, true);
        if (result == 0) return true;
        auto code = static_cast<std::uint16_t>(-result);
        name_handle(handle);
        dos_error_report("LOCK", code);
        // Only a denied range is tried again; any other code ends the loop after its one report.
        // The last failed attempt pauses as well before false is returned.
        if (code != dos_access_denied) break;
    }
    return false;
}

void dos_unlock_region(std::int16_t handle, std::uint32_t offset, std::uint32_t length) {
    // Give the same offset and length as for the lock. The result is ignored and nothing is
    // reported.
    files_unlock(handle, offset, length);
}
