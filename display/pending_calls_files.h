// Calls the More prompt makes into modules whose headers do not declare them
// yet. Each line names the header that will hold it; the declaration goes
// once that header has it.
#pragma once

// dosio/fatal_error.h
void count_input_error(int limit);
