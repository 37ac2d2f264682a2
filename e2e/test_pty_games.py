# SPDX-License-Identifier: MIT
"""Whole games as a caller on a pty, the door handed over as by PCBoard."""
import os

import pytest

from doorlib import (caller_log_lines, faketime_env, play, read_file, start_door_pty,
                     users_record, write_node)

FAST = faketime_env(rate=10)


def start(board, procs, comdev='stdio', clock=FAST, **node_options):
    node = write_node(board, 1, 2, env=clock, **node_options)
    proc, caller = start_door_pty(board, node, env=clock, comdev=comdev)
    procs.append(proc)
    return node, proc, caller


def test_a_loss_logs_the_caller_off(board, procs):
    node, proc, caller = start(board, procs)
    sys_before = read_file(os.path.join(board, node, 'PCBOARD.SYS'))
    seen = play(caller, 'lose')
    assert seen['outcome'] == 'loss' and seen['human'] == 0 and seen['rounds'] == 10
    assert seen['bbs_name'] == 'Morrowfen Sample BBS'
    caller.expect(r'Thanks for calling the Morrowfen Sample BBS, ANN!')     # LOGOFFG
    caller.expect(r'Minutes Used: \d+')
    assert caller.wait_eof()
    assert proc.wait(timeout=20) == 0
    sys_after = read_file(os.path.join(board, node, 'PCBOARD.SYS'))
    assert len(sys_after) == len(sys_before)
    assert sys_after[:9] == sys_before[:9] and sys_after[9:128] == b' ' * 119
    log = caller_log_lines(board)
    assert log[0].startswith('      Minutes Used: ')
    assert log[1].startswith('12-22-26 (10:0') and log[1].rstrip().endswith('ANN SMITH Off Automatically')
    assert log[2] == '*' * 62
    assert not os.path.exists(os.path.join(board, 'HALVORIC.SCO'))


def test_a_win_records_the_margin_and_shows_the_bulletin(board, procs):
    node, proc, caller = start(board, procs)
    seen = play(caller, 'win', instructions='Y', redraw_once=True)
    assert seen['outcome'] == 'win', seen
    assert seen['redraw_checked']
    assert b'\x1b[?1049h' not in caller.raw        # the sysop's screen stays off the caller's line
    assert proc.wait(timeout=20) == 0
    margin = seen['human'] - seen['computer']
    assert margin > 0
    scores = read_file(os.path.join(board, 'HALVORIC.SCO'))
    assert scores == b'ANN SMITH'.ljust(25) + b'\r\n' + str(margin).encode() + b'\r\n'
    # The @X bulletin was listed to the caller: nineteen empty places, then ANN.
    assert 'Halvoric Top Players!' in caller.text
    assert caller.text.count('<EMPTY>...........') == 19
    for name in ('TOPSCORE.TXT', 'TOPSCORE.ANS', 'TOPSCORE.PCB'):
        text = read_file(os.path.join(board, name)).decode('cp437')
        assert 'ANN SMITH' in text and str(margin) in text
    assert b'\x1b' not in read_file(os.path.join(board, 'TOPSCORE.TXT'))
    assert read_file(os.path.join(board, 'TOPSCORE.ANS')).startswith(b'\x1b[2J\r\n')
    # The caller went back to the board: PCBOARD.SYS still names the caller,
    # the caller log is untouched.
    sys_after = read_file(os.path.join(board, node, 'PCBOARD.SYS'))
    assert sys_after[84:109].rstrip() == b'ANN SMITH'
    assert caller_log_lines(board) == []
    assert users_record(board, 2)[:9] == b'ANN SMITH'


@pytest.mark.parametrize('comdev', ['path', 'stdio'])
def test_a_dropped_carrier_ends_the_call_abnormally(board, procs, comdev):
    # 'path': the door opens the pty and sees the hang-up on the line;
    # 'stdio': the pty is its controlling terminal and SIGHUP comes too.
    node, proc, caller = start(board, procs, comdev=comdev)
    caller.expect(r'Do You Need Instructions\? ')
    caller.send('N\r')
    caller.expect(r'Continue\? <Y/n/r> ')
    caller.close()
    assert proc.wait(timeout=20) == 0
    log = caller_log_lines(board)
    assert any(line.startswith('      Carrier Lost') for line in log), log
    assert log[-2].rstrip().endswith('ANN SMITH Off Abnormally')
    assert read_file(os.path.join(board, node, 'PCBOARD.SYS'))[9:128] == b' ' * 119
    assert not os.path.exists(os.path.join(board, 'HALVORIC.SCO'))


def set_pcboard_dat_line(board, node, number, value):
    path = os.path.join(board, node, 'PCBOARD.DAT')
    lines = read_file(path).split(b'\r\n')
    lines[number - 1] = value
    with open(path, 'wb') as f:
        f.write(b'\r\n'.join(lines))


def test_an_idle_caller_is_warned_then_timed_out(board, procs):
    clock = faketime_env(rate=40)
    node = write_node(board, 1, 2, env=clock)
    set_pcboard_dat_line(board, node, 89, b'2')        # keyboard time-out: 2 minutes
    proc, caller = start_door_pty(board, node, env=clock)
    procs.append(proc)
    caller.expect(r'Do You Need Instructions\? ')
    asked = len(caller.raw)
    caller.expect(r'Keyboard Time Expired!', timeout=60)
    # One beep at each status second with under 90 seconds left: 55, 58,
    # 62, 90, 115 and 118 seconds into the wait.
    waited = bytes(caller.raw[asked:caller.raw.index(b'Keyboard Time Expired!')])
    assert waited.count(b'\x07') == 6, waited
    # Two idle minutes, the limit of this PCBOARD.DAT (the sample's is 5), and
    # the seconds of start-up and log-off on a fast clock.
    assert int(caller.expect(r'Minutes Used: (\d+)').group(1)) in (2, 3)
    assert caller.wait_eof()
    assert proc.wait(timeout=20) == 0
    log = caller_log_lines(board)
    assert '      Keyboard Time Expired!'.ljust(62) in log
    assert not any(line.startswith('      Carrier Lost') for line in log), log
    assert log[-2].rstrip().endswith('ANN SMITH Off Abnormally')
    assert read_file(os.path.join(board, node, 'PCBOARD.SYS'))[9:128] == b' ' * 119


def test_the_time_limit_ends_the_call(board, procs):
    node, proc, caller = start(board, procs, clock=faketime_env(rate=40), minutes=2)
    caller.expect(r'\(0 used, 2 left\) Do You Need Instructions\? ')
    caller.expect(r'Warning: Automatic disconnect in \(2\) minutes! ')
    caller.expect(r'Time Limit Exceeded!', timeout=60)
    caller.expect(r'Minutes Used: 3')
    assert proc.wait(timeout=20) == 0
    log = caller_log_lines(board)
    assert '      Time Limit Exceeded!'.ljust(62) in log
    assert log[-2].rstrip().endswith('ANN SMITH Off Abnormally')
    assert read_file(os.path.join(board, node, 'PCBOARD.SYS'))[9:128] == b' ' * 119
