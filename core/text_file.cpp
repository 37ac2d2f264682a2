// SPDX-License-Identifier: MIT
// The text driver: 128-byte buffer, CR LF lines, Ctrl-Z as the end mark.
#include "core/text_file.h"

#include "core/file_layer.h"
#include "core/text_utils.h"
#include "platform/files.h"

namespace {

constexpr std::uint8_t ctrl_z = 0x1A;

std::uint8_t* buffer_of(text_file& file) { return file.lent_buffer != nullptr ? file.lent_buffer : file.buffer.data(); }

// One read of the whole buffer, no retry, no report: a failed read reads as
// the end of the file.
void refill(text_file& file) {
    std::int32_t got = files_read(file.handle, buffer_of(file), file.buffer_size);
    // A read of 0 bytes and a failed one both leave end at 0, which is how callers tell that
    // nothing more came.
    file.end = got > 0 ? static_cast<std::uint16_t>(got) : 0;
    file.position = 0;
}

// Writes what is buffered; false when the disk took less than that.
bool drain(text_file& file) {
    bool complete = true;
    if (file.position > 0) {
        dos_write(static_cast<std::int16_t>(file.handle), buffer_of(file), file.position);
        complete = !g_file_layer.dos_write_short;
    }
    file.position = 0;
    file.end = 0;
    return complete;
}

void require_input(text_file& file) {
    if (file.mode == text_mode::closed) file_runtime_error(io_file_not_open);
    if (file.mode != text_mode::input) file_runtime_error(io_not_open_for_input);
}

void require_output(text_file& file) {
    if (file.mode == text_mode::closed) file_runtime_error(io_file_not_open);
    if (file.mode != text_mode::output) file_runtime_error(io_not_open_for_output);
}

// The I/O result of an open: 0, 2 for a missing file (no report made), 65535
// after a report.
int open_result(text_file& file, int handle, text_mode mode) {
    file.position = 0;
    file.end = 0;
    if (handle < 0) {
        file.handle = -1;
        file.mode = text_mode::closed;
        return static_cast<std::uint16_t>(g_file_layer.last_result);
    }
    file.handle = handle;
    file.mode = mode;
    return 0;
}

// Reopening a file that is still open closes it first.
void close_if_open(text_file& file) {
    if (file.mode != text_mode::closed) text_close(file);
}

void raise_if_failed(int code, const text_file& file, std::string_view action) {
    if (code != 0) file_runtime_error(code, file.name, action);
}

}   // namespace

// Closes before it clears handle and position; the other way round, an open handle and its waiting
// output would be lost. A lent buffer is dropped here, so it has to be lent after this call.
void assign_file(text_file& file, std::string_view name) {
    close_if_open(file);
    file.replace_target.clear();
    file.handle = -1;
    file.mode = text_mode::closed;
    file.position = 0;
    file.end = 0;
    file.lent_buffer = nullptr;
    file.buffer_size = text_buffer_size;
    file.name = dos_name_cut(name);
    set_dos_name(file.name);
}

int text_try_reset(text_file& file) {
    close_if_open(file);
    return open_result(file, dos_open(file.name, 0), text_mode::input);
}

int text_try_rewrite(text_file& file) {
    close_if_open(file);
    return open_result(file, dos_create(file.name), text_mode::output);
}

int text_try_append(text_file& file) {
    close_if_open(file);
    int handle;
    if (dos_exists(file.name)) {
        handle = dos_open(file.name, 2);
        // After a failed open the seek is skipped and open_result turns the negative handle into
        // the error code.
        if (handle >= 0) dos_seek_eof_mark(static_cast<std::int16_t>(handle));
    } else {
        handle = dos_create(file.name);
    }
    return open_result(file, handle, text_mode::output);
}

void text_reset(text_file& file) { raise_if_failed(text_try_reset(file), file, "open"); }
void text_rewrite(text_file& file) { raise_if_failed(text_try_rewrite(file), file, "create"); }
void text_append(text_file& file) { raise_if_failed(text_try_append(file), file, "open"); }

// Looks without consuming. Ctrl-Z counts as the end even with bytes after it, while text_next_char
// hands it over like any other byte and ends only when a read brings nothing.
bool text_eof(text_file& file) {
    require_input(file);
    if (file.position >= file.end) refill(file);
    if (file.position >= file.end) return true;
    return buffer_of(file)[file.position] == ctrl_z;
}

bool text_next_char(text_file& file, std::uint8_t& c) {
    require_input(file);
    if (file.position >= file.end) refill(file);
    if (file.position >= file.end) return false;
    c = buffer_of(file)[file.position++];
    return true;
}

namespace {

// Only full leaves the rest of a line waiting; text_read_line_cut relies on that to know when
// there is something to drop.
enum class line_stop : std::uint8_t { line_end, end_mark, end_of_file, full };

line_stop read_line_into(text_file& file, std::string& destination, std::size_t capacity) {
    require_input(file);
    destination.clear();
    line_stop stop = line_stop::line_end;
    const std::uint8_t* buffer = buffer_of(file);
    for (;;) {
        if (file.position >= file.end) {
            refill(file);
            if (file.end == 0) {
                stop = line_stop::end_of_file;
                break;
            }
        }
        std::uint8_t c = buffer[file.position];
        // CR is dropped wherever it stands, so CR LF and a bare LF both end a line, and AB CR C
        // reads as ABC.
        if (c == '\r') {
            ++file.position;
            continue;
        }
        if (c == '\n') {
            ++file.position;
            break;
        }
        if (c == ctrl_z) {
            ++file.position;
            stop = line_stop::end_mark;
            break;
        }
        // A longer line goes on with the next call; a capacity of 0 drops it.
        if (destination.size() >= capacity) {
            // The line-end tests come before this one, so a line of exactly capacity characters
            // still ends normally. With capacity 3, ABC stops at line_end, while ABCD gives ABC
            // with full and leaves D unread.
            if (capacity > 0) {
                stop = line_stop::full;
                break;
            }
            ++file.position;
            continue;
        }
        destination += static_cast<char>(c);
        ++file.position;
    }
    bool at_end = stop == line_stop::end_mark || stop == line_stop::end_of_file;
    // A last line that stops at the end of the data is handed over as it is, and the call after it
    // returns the Ctrl-Z. An empty line stays empty, so the two can be told apart.
    if (at_end && destination.empty()) destination.assign(1, static_cast<char>(ctrl_z));
    return stop;
}

}   // namespace

void text_read_line(text_file& file, std::string& destination, std::size_t capacity) {
    read_line_into(file, destination, capacity);
}

void text_read_line_cut(text_file& file, std::string& destination, std::size_t capacity) {
    if (read_line_into(file, destination, capacity) != line_stop::full) return;
    // Dropped up to and with the line end. A Ctrl-Z stays, to end the file
    // as it would have.
    const std::uint8_t* buffer = buffer_of(file);
    for (;;) {
        if (file.position >= file.end) {
            refill(file);
            // The data ran out inside the dropped part: the kept text stands, and the next read
            // returns the Ctrl-Z line.
            if (file.end == 0) return;
        }
        std::uint8_t c = buffer[file.position];
        if (c == ctrl_z) return;
        ++file.position;
        if (c == '\n') return;
    }
}

void text_write(text_file& file, std::string_view text) {
    require_output(file);
    std::uint8_t* buffer = buffer_of(file);
    for (char c : text) {
        buffer[file.position++] = static_cast<std::uint8_t>(c);
        if (file.position >= file.buffer_size && !drain(file))
            file_runtime_error(io_disk_write_error, file.name, "write");
    }
}

void text_write_line(text_file& file, std::string_view text) {
    text_write(file, text);
    text_write(file, "\r\n");
}

void text_close(text_file& file) {
    if (file.mode == text_mode::closed) return;
    bool complete = file.mode != text_mode::output || drain(file);
    dos_close(static_cast<std::int16_t>(file.handle));
    file.handle = -1;
    file.mode = text_mode::closed;
    file.position = 0;
    file.end = 0;
    if (!complete) file_runtime_error(io_disk_write_error, file.name, "write");
}

void text_rewrite_replacing(text_file& file, std::string_view final_name) {
    close_if_open(file);
    std::string name(final_name);
    trim_right(name);
    std::string target = files_replace_target(name);
    std::string temp_name;
    int fd = files_create_beside(target, temp_name);
    set_dos_name(cut_text(name, dos_name_capacity));
    if (fd < 0) {
        dos_error_report("CREAT", static_cast<std::uint16_t>(-fd));
        file_runtime_error(io_reported_failure, name, "create");
    }
    record_handle(fd);   // reports name the file being replaced
    file.name = temp_name;
    file.replace_target = target;
    open_result(file, fd, text_mode::output);
}

void text_close_replacing(text_file& file, std::string_view final_name) {
    require_output(file);
    bool complete = drain(file);
    int synced = complete ? files_fsync(file.handle) : 0;
    dos_close(static_cast<std::int16_t>(file.handle));
    file.handle = -1;
    file.mode = text_mode::closed;
    std::string target(final_name);
    trim_right(target);
    if (!file.replace_target.empty()) target = file.replace_target;
    int code = !complete ? io_disk_write_error : synced < 0 ? -synced : 0;
    if (code == 0) {
        int renamed = files_rename(file.name, target, true);
        if (renamed < 0) code = -renamed;
    }
    if (code != 0) {
        // The old file stays as it was; the half-made one goes.
        files_delete(file.name);
        file_runtime_error(code, target, "replace");
    }
}
