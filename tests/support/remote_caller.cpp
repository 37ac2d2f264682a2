// SPDX-License-Identifier: MIT
#include "tests/support/remote_caller.h"

#include "bbs/records/pcboard_records.h"
#include "bbs/records/pcboard_sys_fields.h"
#include "comm/serial_port.h"
#include "core/call.h"
#include "tests/fakes/fake_serial.h"
#include "tools/pcboard_fixture.h"

// Sets up a remote call by filling the caller's record, handing its flags down and opening the
// port, then lets tests read what was sent piece by piece.
void open_remote_caller() {
    pcbsys_fixture sys;
    sys.logon_minute = 0;
    sys.time_allowed = 1000;
    sys.minutes_left = 1000;
    g_pcb.pcbsys_record = pcbsys_bytes(sys);
    hand_down_pcbsys_flags();   // as the record's writers hand its flags down
    set_local_connect(false);
    g_comm.comm_port = 1;
    com_open();
    // Drops anything opening the port sent, so the first sent() starts empty.
    fake_serial_clear_sent();
}

std::string sent() {
    com_flush();
    std::string text = fake_serial_sent();
    fake_serial_clear_sent();
    return text;
}
