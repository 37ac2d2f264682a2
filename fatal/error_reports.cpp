#include "fatal/error_reports.h"

#include <string>

#include "bbs/caller_log.h"
#include "core/call.h"
#include "core/file_layer.h"
#include "core/text_utils.h"
#include "display/message_params.h"
#include "display/output.h"
#include "fatal/fatal_error.h"

namespace {

constexpr std::uint16_t failed_count = 65535;   // shown for a call that failed outright

std::uint16_t shown_count(int count) {
    return count < 0 ? failed_count : static_cast<std::uint16_t>(count);
}

}  // namespace

void open_failed(std::uint16_t code) {
    open_failed(code, file_layer.dos_name);
}

void open_failed(std::uint16_t code, std::string_view name) {
    message_params.param3_text = cut_text(name, param_text_capacity);
    message_params.param5_word = code;
    report_error("[$5W$] Can't open: $3$");
}

std::int16_t open_checked(std::string_view name, std::uint8_t mode, std::uint16_t code) {
    std::int16_t handle = dos_open(name, mode);
    if (handle < 0) open_failed(code);
    return handle;
}

// Any handle the layer knows names its file: descriptors on this system are
// not limited to the ten of a DOS program.
void name_for_handle(std::int16_t handle) {
    std::string known = handle_name(handle);
    if (!known.empty()) file_layer.dos_name = known;
    message_params.param4_text = cut_text(file_layer.dos_name, param_text_capacity);
}

void read_checked(std::int16_t handle, void* buffer, std::uint16_t count) {
    message_params.param7_long = dos_seek_result();
    int got = dos_read(handle, buffer, count);
    if (got == count) return;
    name_for_handle(handle);
    message_params.param5_word = count;
    message_params.param6_word = shown_count(got);
    report_error("READ FAILURE, FN=$4$ B=$5W$ N=$6W$ P=$7L$");
}

void write_checked(std::int16_t handle, const void* buffer, std::uint16_t count) {
    int wrote = dos_write(handle, buffer, count);
    if (!file_layer.dos_write_short && wrote == count) return;
    name_for_handle(handle);
    message_params.param5_word = shown_count(wrote);
    message_params.param6_word = count;
    report_error("WRITE FAILURE, FN=$4$ AX=$5W$ CX=$6W$");
}

void count_input_error(int limit) {
    std::int16_t& count = error_reports.input_error_count;
    if (limit <= 0) {
        count = 0;
        return;
    }
    if (count < INT16_MAX) ++count;
    if (count < limit) return;
    new_line();
    log_message("Excessive Input Errors!", true);
    end_call();
}
