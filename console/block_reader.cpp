/*
 * Opens and closes block files without delivering data: opening resets the record, keeps the name
 * and raises block_error, and reading raises it again.
 */
#include "console/block_reader.h"

void block_open(block_file& file, std::string_view name, std::uint16_t, std::uint16_t) {
    file = {};
    file.name = std::string(name);
    block_reader.block_error = true;
}
void block_seek(block_file&, std::uint16_t) {}
void block_read(block_file&, std::uint8_t*) { block_reader.block_error = true; }
std::uint16_t block_position(const block_file& file) {
    return static_cast<std::uint16_t>(file.block_start + file.index);
}
void block_close(block_file& file) { file = {}; }
