// Calls into modules whose part is not written yet. FIXME: replace by the
// owner's header when it lands.
#pragma once
#include <string_view>

// The trace file of the fatal road (trace_on, trace_file). Until it lands
// no trace file is ever open.
inline bool pending_trace_on() { return false; }
inline void pending_trace_write(std::string_view) {}
