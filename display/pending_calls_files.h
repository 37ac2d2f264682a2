// Calls the More prompt makes into modules whose headers do not declare them
// yet. Each line names the header that will hold it; the declaration goes
// once that header has it.
#pragma once

// dosio/fatal_error.h. Weak until the fatal module defines it, so the tree
// links meanwhile; callers go through count_input_errors below.
[[gnu::weak]] void count_input_error(int limit);

inline void count_input_errors(int limit) {
    if (&count_input_error != nullptr) count_input_error(limit);
}
