#include "bbs/user_record.h"

void read_user(user_record_bytes&, std::uint16_t) {}
void write_user(const user_record_bytes&, std::uint16_t) {}
void load_user() {}
void save_user() {}
