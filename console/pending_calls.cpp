/*
 * Forwards calls to weak global functions and falls back to a plain result of its own where one is
 * absent.
 */
#include "console/pending_calls.h"

#include "platform/files.h"

#include "dosio/mbf.h"
#include "dosio/text_utils.h"

namespace console_pending {

std::string yymmdd_to_date(std::string_view yymmdd) {
    // A weak function without a definition has a null address. The leading :: matters: without it
    // the wrapper would call itself without end.
    if (::yymmdd_to_date) return ::yymmdd_to_date(yymmdd);
    std::string d(yymmdd.substr(0, 6));
    // Padding to six keeps the substr calls below in range.
    d.resize(6, ' ');
    return d.substr(2, 2) + "-" + d.substr(4, 2) + "-" + d.substr(0, 2);
}

std::string kbytes_text(std::span<const std::uint8_t, 8> mbf_double) {
    if (::kbytes_text) return ::kbytes_text(mbf_double);
    return long_to_text(mbf_double_to_long(mbf_double) / 1024) + "k";
}

void count_input_error(int limit) {
    if (::count_input_error) ::count_input_error(limit);
}

bool trace_on() { return ::trace_is_on ? ::trace_is_on() : false; }

void trace_file_open() {
    if (::trace_file_open) ::trace_file_open();
}

void trace_file_close() {
    if (::trace_file_close) ::trace_file_close();
}

}  // namespace console_pending

namespace console_pending {

bool change_dir(std::string_view directory) {
    return files_change_dir(directory) == 0;
}

}  // namespace console_pending
