// Calls into the fatal road whose owner's header does not declare them yet.
// The void() ones are weak so that the toolkit links while their definitions
// are on the way (the call is skipped while missing); the wrappers over the
// file layer are ours until fatal_error.h has them. FIXME: move each to
// dosio/fatal_error.h when it lands there.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

[[gnu::weak]] void install_handlers();
[[gnu::weak]] void trace_file_open();
[[gnu::weak]] void trace_file_close();

namespace bbs_pending {
// "[$5W$] Can't open: $3$" with the code and the name; never returns.
[[noreturn]] void open_failed(std::uint16_t code, std::string_view name);
// dos_open, or open_failed(code).
std::int16_t open_checked(std::string_view name, std::uint8_t mode, std::uint16_t code);
// Record `record` (from 0) of the named file, `buffer.size()` bytes at
// record * size, under a byte-range lock on those bytes. The reports of the
// fatal road for a missing file (9999 / 9998), a record beyond the end, a
// short read or write.
void read_record(std::string_view name, std::uint16_t record, std::span<std::uint8_t> buffer);
void write_record_file(std::string_view name, std::uint16_t record, std::span<const std::uint8_t> buffer);
// Today as YYMMDD.
std::string today_yymmdd();
}  // namespace bbs_pending
