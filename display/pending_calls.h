// Calls into modules whose headers are not written yet, declared with the
// signature their owner's interface gives. The sysop-key entry is weak so
// that the toolkit links while the owner's code is on its way; the call is
// skipped while its definition is missing. FIXME: replace each by the
// owner's header when it lands.
#pragma once
#include <string_view>

// console/sysop_keys.h: reads the scan code after a 0 and acts on the key.
[[gnu::weak]] void read_sysop_key();

// The trace file of the fatal road (trace_on, trace_file). Until it lands
// no trace file is ever open.
inline bool pending_trace_on() { return false; }
inline void pending_trace_write(std::string_view) {}
