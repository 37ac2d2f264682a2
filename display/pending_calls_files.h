// Calls the display files and the More prompt make into modules whose headers
// do not declare them yet. Each line names the header that will hold it; the
// declaration goes once that header has it.
#pragma once

// dosio/fatal_error.h
void count_input_error(int limit);
// console/status_line.h
void draw_status(int page);
