// SPDX-License-Identifier: MIT
#include "core/field_texts.h"

#include "core/dates.h"
#include "core/mbf.h"
#include "core/text_utils.h"

std::string yymmdd_to_date(std::string_view yymmdd) {
    std::string field(yymmdd.substr(0, 6));
    // Without the padding, substr could throw on a short field; "2401" gives "01-  -24".
    field.resize(6, ' ');
    return field.substr(2, 2) + "-" + field.substr(4, 2) + "-" + field.substr(0, 2);
}

std::string today_yymmdd() { return year_text() + month_text() + day_text(); }

std::string kbytes_text(std::span<const std::uint8_t, 8> mbf_double) {
    // Division truncates toward zero, as the BASIC records' own tools did.
    return cut_text(long_to_text(mbf_double_to_long(mbf_double) / 1024) + "k", 8);
}
