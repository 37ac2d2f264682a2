// SPDX-License-Identifier: MIT
#include "bbs/services/start_failure.h"

#include <string>

#include "bbs/state/door_state.h"
#include "core/call.h"
#include "fatal/fatal_error.h"
#include "fatal/sysop_lines.h"

void start_failure(std::string_view report, std::string_view sysop) {
    // Nothing reached the caller yet, and nothing will: the report stays on
    // the sysop's side, and no carrier check reports a caller who never came.
    set_local_connect(true);
    if (!sysop.empty()) set_sysop_line(sysop);
    else if (g_door.command.drop_file.empty()) set_sysop_line(std::string(report) + " (see docs/sysop.md)");
    else
        set_sysop_line(std::string(report) +
                       " (check the drop file the host writes, and the door's entry in the host)");
    // The report quotes what the host wrote: it goes out as it stands.
    report_plain_error(report);
}
