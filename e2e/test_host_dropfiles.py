# SPDX-License-Identifier: MIT
"""The stand-in host handing callers over in each drop file, over telnet."""
import os
import socket
import subprocess
import sys

import pytest

from doorlib import BIN, ROLL, SOURCE, TOOL, read_file
from test_host import call, host_log, start_host




@pytest.mark.parametrize('dropfile,io', [('door32', 'socket'), ('door32', 'stdio'),
                                         ('doorsys', 'socket'), ('doorsys', 'stdio'), ('pcboard', 'socket')])
def test_each_hand_over_through_the_host(board, tmp_path, dropfile, io):
    host = start_host(board, tmp_path, '--dropfile', dropfile, '--io', io)
    try:
        users_before = read_file(os.path.join(board, 'USERS'))
        caller, node = call(host.port, '')
        caller.expect(r'Do You Need Instructions\? ', 60)
        caller.send('N\r')
        caller.expect(ROLL, 60)
        caller.close()
        line = host_log(board, 1)[0]
        assert 'node 1 ANN SMITH (record 2)' in line and 'exit 0' in line, line
        log = read_file(os.path.join(board, 'CALLER')).decode('cp437')
        assert 'Carrier Lost' in log and 'ANN SMITH Off Abnormally' in log, log
        # No USERS record is written from a drop-file start.
        assert read_file(os.path.join(board, 'USERS')) == users_before
        # The node's directory holds the drop file alone (and the host's log
        # of the door's standard error).
        drop = {'door32': 'door32.sys', 'doorsys': 'DOOR.SYS', 'pcboard': 'PCBOARD.SYS'}[dropfile]
        assert sorted(os.listdir(os.path.join(board, 'nodes', '1'))) == sorted([drop, 'door.log'])
        if dropfile == 'pcboard':
            back = read_file(os.path.join(board, 'nodes', '1', 'PCBOARD.SYS'))
            assert back[9:128] == b' ' * 119
    finally:
        host.terminate()
        host.wait(timeout=30)


def test_a_port_in_use_is_one_clear_line(board, tmp_path):
    taken = socket.socket()
    taken.bind(('127.0.0.1', 0))
    taken.listen(1)
    port = taken.getsockname()[1]
    out = subprocess.run([sys.executable, os.path.join(SOURCE, 'scripts', 'bbs_host.py'), '--port', str(port),
                          '--board', board, '--door', BIN, '--tool', TOOL], capture_output=True, timeout=30)
    taken.close()
    assert out.returncode == 1
    lines = out.stderr.decode().splitlines()
    assert lines[-1] == 'bbs_host: cannot listen on 127.0.0.1 port %d: Address already in use' % port, lines
    assert 'Traceback' not in out.stderr.decode()
