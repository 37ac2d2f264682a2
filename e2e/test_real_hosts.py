# SPDX-License-Identifier: MIT
"""The door started as Synchronet, ENiGMA and Mystic were seen to start it:
their drop files byte for byte, the line passed their way, and what the
host does with the connection once the door has gone."""
import os
import re
import socket
import subprocess
import time

import pytest

from doorlib import BIN, MORE, PRESS, ROLL, Caller, faketime_env, play
from test_bbs_hosts import (FAST, caller_log, check_hang_up_logged, door32, door_dir, door_sys,  # noqa: F401
                            play_to_first_roll_and_hang_up, snapshot, start, unchanged_but_the_caller_log)
from test_caller_terminals import Terminal

TITLE = r'Do You Need Instructions\? '


def lines_of(lines, end='\r\n'):
    return ''.join('%s%s' % (line, end) for line in lines).encode('cp437')


@pytest.mark.parametrize('line', ['pty', 'stdio-socket'])
def test_synchronet_standard_io_writes_comm_type_0_and_handle_minus_1(door_dir, tmp_path, procs, line):
    # I/O method "Standard": Synchronet writes comm type 0 and handle -1, and
    # the command line says --stdio: the caller is remote, on standard I/O.
    node = tmp_path / 'sbbs' / 'node2'
    node.mkdir(parents=True)
    drop = str(node / 'door32.sys')
    open(drop, 'wb').write(door32(0, -1, 'Ann Smith', 'annie', node=2))
    before = snapshot(str(tmp_path))
    proc, caller = start(door_dir, ['-D', drop, '-N', '2', '--stdio'], line, procs)
    assert play_to_first_roll_and_hang_up(proc, caller) == 0
    assert b'\xc9\xcd' in caller.raw                       # the title box reached the caller
    unchanged_but_the_caller_log(before, snapshot(str(tmp_path)), door_dir)
    check_hang_up_logged(door_dir, 'Ann Smith')


def start_kept(door_dir, drop_bytes, drop_name, argv, procs, clock=FAST):
    """A host that passes its socket with -H and keeps its own copy of it,
    as Synchronet's passthru does: the door gets the descriptor, the host
    holds on to it (returned) to take the caller back after the door."""
    caller_end, host_end = socket.socketpair()
    fd = host_end.fileno()
    drop = os.path.join(os.path.dirname(door_dir), drop_name)
    open(drop, 'wb').write(drop_bytes(fd))
    env = dict(os.environ, **clock)
    env.pop('COMDEV', None)
    log = open(os.path.join(os.path.dirname(door_dir), 'door.err.log'), 'ab')
    words = [w.replace('{fd}', str(fd)).replace('{drop}', drop) for w in argv]
    proc = subprocess.Popen([BIN] + words, cwd=door_dir, env=env, pass_fds=(fd,), stdin=subprocess.DEVNULL,
                            stdout=log, stderr=log, start_new_session=True)
    log.close()
    procs.append(proc)
    return proc, Caller(caller_end.fileno(), sock=caller_end), host_end


def host_takes_the_caller_back(proc, caller, host_end):
    """After the door's exit the connection is still the host's both ways,
    and nothing more of the door's comes after its last screen."""
    assert proc.wait(timeout=60) == 0
    caller.pump(0.3)
    assert not caller.eof
    kept = len(caller.raw)
    host_end.sendall(b'\r\nNode 1: back at the main menu\r\n')
    caller.expect(r'back at the main menu')
    caller.pump(0.2)
    assert bytes(caller.raw[kept:]) == b'\r\nNode 1: back at the main menu\r\n'
    caller.sock.sendall(b'G\r')
    host_end.settimeout(10)
    assert host_end.recv(16) == b'G\r'
    # Without --telnet nothing of telnet went out.
    assert b'\xff' not in caller.raw


@pytest.mark.parametrize('ending', ['win', 'loss', 'time limit'])
def test_a_host_that_keeps_the_socket_takes_the_caller_back(door_dir, procs, ending):
    # Synchronet's socket entry: halvoric -D %f -H %H -N %#, no --telnet;
    # its DOOR32.SYS names the same socket on line 2.
    minutes = 2 if ending == 'time limit' else 45
    clock = faketime_env(rate=40) if ending == 'time limit' else FAST
    proc, caller, host_end = start_kept(
        door_dir, lambda fd: door32(2, fd, 'Ann Smith', 'annie', minutes=minutes), 'door32.sys',
        ['-D', '{drop}', '-H', '{fd}', '-N', '1'], procs, clock=clock)
    try:
        if ending == 'time limit':
            caller.expect(r'Time Limit Exceeded!', timeout=60)
            caller.expect(r'Minutes Used: \d+')
        else:
            seen = play(caller, 'win' if ending == 'win' else 'lose')
            assert seen['outcome'] == ending, seen
        host_takes_the_caller_back(proc, caller, host_end)
        log = caller_log(door_dir)
        if ending == 'win':
            assert log == []                                     # back to the board, nobody logged off
            scores = open(os.path.join(door_dir, 'HALVORIC.SCO'), 'rb').read()
            assert scores.startswith(b'annie'.ljust(25))         # the handle is the public name
        else:
            how = 'Automatically' if ending == 'loss' else 'Abnormally'
            assert log[-2].rstrip().endswith(' Ann Smith Off %s' % how), log
    finally:
        caller.close()
        host_end.close()


def test_no_telnet_answer_is_waited_for_without_telnet(door_dir, procs):
    # The door's clock runs twenty times slower than the real one: the half
    # second a telnet line waits for its terminal type would be ten seconds
    # here. Without --telnet the title comes at once.
    slow = faketime_env(rate=0.05)
    started = time.monotonic()
    proc, caller, host_end = start_kept(
        door_dir, lambda fd: door32(2, fd, 'Ann Smith', 'annie'), 'door32.sys',
        ['-D', '{drop}', '-H', '{fd}', '-N', '1', '--charset', 'cp437'], procs, clock=slow)
    try:
        caller.expect(TITLE, timeout=30)
        assert time.monotonic() - started < 8
        assert b'\xff' not in caller.raw
    finally:
        caller.close()
        host_end.close()
        proc.kill()
        proc.wait()


# ENiGMA's DORINFOn.DEF: its handle's first word on both name lines, COM1,
# 57600, 546 minutes, CR LF; DORINFO2.DEF on node 2.
ENIGMA_DORINFO = lines_of(['Enigma Test Board', 'sysop', 'sysop', 'COM1', '57600', '0', 'annie', 'annie', 'Leeds',
                       '1', '30', '546', '-1'])
# Mystic's CHAIN.TXT on Linux: LF lines, the handle on 2, the real name on
# 3, the seconds left on 16, the speed on 21.
MYSTIC_CHAIN = lines_of([7, 'annie', 'Ann Smith', '', 33, 'F', 0, '01/02/27', 80, 24, 30, 0, 0, 1, 1, 2700,
                     '/mystic/text/', '/mystic/data/', 'SYSOP.1', 38400, 1, 'Mystic Test', 'Pat Sysop', 36000, 0, 0, 0,
                     0, 0, '8N1'], end='\n')


@pytest.mark.parametrize('name,content,argv,logged_name,line', [
    # ENiGMA io: stdio, dropFileType: DORINFO.
    ('DORINFO2.DEF', ENIGMA_DORINFO, ['--stdio'], 'annie', 'pty'),
    # ENiGMA io: socket (its connect-back listener) with the same file.
    ('DORINFO2.DEF', ENIGMA_DORINFO, ['--connect'], 'annie', 'connect'),
    # Mystic: the caller on standard I/O, CHAIN.TXT in its node's temp directory.
    ('CHAIN.TXT', MYSTIC_CHAIN, ['--stdio', '-N', '2'], 'Ann Smith', 'stdio-socket'),
])
def test_dorinfo_and_chain_txt_as_the_hosts_write_them(door_dir, tmp_path, procs, name, content, argv,
                                                        logged_name, line):
    node = tmp_path / 'host' / 'node2'
    node.mkdir(parents=True)
    drop = str(node / name)
    open(drop, 'wb').write(content)
    listener = None
    if line == 'connect':
        listener = socket.socket()
        listener.bind(('127.0.0.1', 0))
        listener.listen(1)
        argv = argv + ['127.0.0.1:%d' % listener.getsockname()[1]]
        line = ('connect', listener)
    before = snapshot(str(tmp_path))
    proc, caller = start(door_dir, ['-D', drop] + argv, line, procs)
    assert play_to_first_roll_and_hang_up(proc, caller) == 0
    if listener:
        listener.close()
    assert read_back(drop) == content
    unchanged_but_the_caller_log(before, snapshot(str(tmp_path)), door_dir)
    check_hang_up_logged(door_dir, logged_name)


def read_back(path):
    with open(path, 'rb') as f:
        return f.read()


def lines_before_prompts(raw):
    """Lines of the instructions (from the clear before them) ahead of each
    More prompt."""
    text = bytes(raw)
    start_at = text.rfind(b'\x1b[2J', 0, text.index(b'HOW TO PLAY HALVORIC'))
    counts = []
    for m in re.finditer(rb'More:', text[start_at:]):
        counts.append(text[start_at:start_at + m.start()].count(b'\n'))
    return counts


def read_instructions(caller):
    caller.expect(TITLE, 60)
    caller.send('Y\r')
    while True:
        i, _ = caller.expect_any([MORE, PRESS], 60)
        caller.send('\r')
        if i == 1:
            return lines_before_prompts(caller.raw)


@pytest.mark.parametrize('graphics', ['GR', 'NG'])
def test_the_more_prompt_comes_where_it_always_came(door_dir, tmp_path, procs, graphics):
    # Synchronet's 52-line DOOR.SYS, a page length of 10, over its socket.
    fields = {1: 'COM1:', 2: 38400, 4: 1, 10: 'ANN SMITH', 11: 'LEEDS', 15: 30, 18: 2700, 19: 45,
              20: graphics, 21: 10, 22: 'N', 26: 2}
    drop = str(tmp_path / 'DOOR.SYS')
    open(drop, 'wb').write(door_sys(52, fields))
    proc, caller = start(door_dir, ['-D', drop, '-H', '{fd}', '-N', '1'], 'socket', procs)
    # The @CLS@ line, then the file: a prompt after every ten lines.
    assert read_instructions(caller) == [10, 20, 30]
    caller.close()
    assert proc.wait(timeout=60) == 0


def test_window_rows_set_the_page_length_under_door32_sys(door_dir, tmp_path, procs):
    # A raw telnet socket (--telnet) whose caller says its window has 16
    # rows: DOOR32.SYS has no page length, so 15 lines make a page.
    drop = str(tmp_path / 'door32.sys')
    door_end, caller_end = socket.socketpair()
    open(drop, 'wb').write(door32(2, door_end.fileno(), 'Ann Smith', 'annie'))
    env = dict(os.environ, **FAST)
    env.pop('COMDEV', None)
    proc = subprocess.Popen([BIN, '-D', drop, '-N', '1', '--telnet', '-H', str(door_end.fileno())], cwd=door_dir,
                            env=env, pass_fds=(door_end.fileno(),), stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
    door_end.close()
    procs.append(proc)
    caller = Terminal(caller_end, ttype='ANSI', window=(80, 16))
    assert read_instructions(caller) == [15, 30]
    caller.close()
    assert proc.wait(timeout=60) == 0
