// Calls into modules whose headers do not declare them yet, with the
// signatures their interfaces give. They are weak so that the toolkit links
// while the definitions are on their way; each wrapper does the plain thing
// while one is missing. FIXME: replace each by its owner's header when it
// lands there (dosio/fatal_error.h).
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

[[gnu::weak]] std::string yymmdd_to_date(std::string_view yymmdd);
[[gnu::weak]] std::string kbytes_text(std::span<const std::uint8_t, 8> mbf_double);
[[gnu::weak]] void count_input_error(int limit);
[[gnu::weak]] void trace_file_open();
[[gnu::weak]] void trace_file_close();
[[gnu::weak]] bool trace_is_on();

namespace console_pending {
std::string yymmdd_to_date(std::string_view yymmdd);
std::string kbytes_text(std::span<const std::uint8_t, 8> mbf_double);
void count_input_error(int limit);
bool trace_on();
void trace_file_open();
void trace_file_close();
}  // namespace console_pending

namespace console_pending {
// True when the directory is current afterwards (a child cannot change ours).
bool change_dir(std::string_view directory);
}  // namespace console_pending
