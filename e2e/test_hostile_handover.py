# SPDX-License-Identifier: MIT
"""Hand-overs a careless host or sysop makes: a FIFO where a drop file
belongs, a descriptor that is no connection, a PCBOARD.SYS far beyond 64 KiB,
a drop file with a byte-order mark or a line of 100,000 characters, a
--connect to a listener that never answers. None may hold the node."""
import os
import socket
import subprocess
import time

import pytest

from doorlib import BIN, read_file
from test_bbs_hosts import (FAST, caller_log, check_hang_up_logged, door32, door_dir, pcboard_sys,  # noqa: F401
                            start, users_sys)

# Far more than any of these starts takes on the door's clock (which runs ten
# times as fast): with no console a refused start skips the fatal road's
# 15-second pause, so even a loaded machine ends each well within this.
ENDS_WITHIN = 10


def run_door(door_dir, argv, pass_fds=()):
    env = dict(os.environ, **FAST)
    env.pop('COMDEV', None)
    began = time.monotonic()
    out = subprocess.run([BIN] + argv, cwd=door_dir, env=env, stdin=subprocess.DEVNULL, capture_output=True,
                         pass_fds=pass_fds, timeout=60)
    return out, time.monotonic() - began


def test_a_fifo_as_the_drop_file_ends_the_start_at_once(door_dir, tmp_path):
    fifo = str(tmp_path / 'door32.sys')
    os.mkfifo(fifo)
    out, took = run_door(door_dir, ['-D', fifo])
    assert out.returncode == 99
    assert "Can't read the drop file %s: not a regular file" % fifo in out.stderr.decode(), out.stderr
    assert took < ENDS_WITHIN


def test_a_fifo_as_users_sys_ends_the_start_with_the_callers_socket_held_open(door_dir, tmp_path, procs):
    node = tmp_path / 'node'
    node.mkdir()
    (node / 'PCBOARD.SYS').write_bytes(pcboard_sys(144, 'ANN SMITH', 'ANN', 30))
    os.mkfifo(str(node / 'USERS.SYS'))
    proc, caller = start(door_dir, ['-D', str(node / 'PCBOARD.SYS'), '-H', '{fd}'], 'socket', procs)
    assert proc.wait(timeout=ENDS_WITHIN) == 99
    report = read_file(str(tmp_path / 'door.err.log')).decode()
    assert "Can't read %s: not a regular file" % (node / 'USERS.SYS') in report, report
    assert caller.wait_eof() and caller.raw == b''   # the report stayed off the caller's line
    assert 'Carrier Lost' not in ''.join(caller_log(door_dir))


def handles():
    """Each kind of descriptor that is no connection, as a host could pass it."""
    listening = socket.socket()
    listening.bind(('127.0.0.1', 0))
    listening.listen(1)
    reading, writing = os.pipe()
    return [
        ('a directory', os.open('/tmp', os.O_RDONLY | os.O_DIRECTORY), []),
        ('a listening socket', listening.detach(), []),
        ('an unconnected socket', socket.socket().detach(), []),
        ('a datagram socket', socket.socket(type=socket.SOCK_DGRAM).detach(), []),
        ('a pipe', reading, []),
        ('a pipe', writing, []),
        ('a regular file', None, ['--telnet']),
        ('anon_inode:[eventfd]', os.eventfd(0), []),
    ]


@pytest.mark.parametrize('index', range(8))
def test_a_handle_that_is_not_a_connection_is_refused_by_name(door_dir, tmp_path, index):
    kind, fd, options = handles()[index]
    if fd is None:
        fd = os.open(str(tmp_path / 'line'), os.O_RDWR | os.O_CREAT, 0o600)
    drop = tmp_path / 'door32.sys'
    drop.write_bytes(door32(2, fd, 'Ann Smith'))
    out, took = run_door(door_dir, ['-D', str(drop), '-H', str(fd)] + options, pass_fds=(fd,))
    assert out.returncode == 99, out.stderr
    want = "Can't open the caller's line -H %d: descriptor %d is %s, not a connection" % (fd, fd, kind)
    assert want in out.stderr.decode(), out.stderr
    assert 'Carrier Lost' not in ''.join(caller_log(door_dir))
    if kind == 'a regular file':
        assert read_file(str(tmp_path / 'line')) == b''      # not even telnet's offers
    assert took < ENDS_WITHIN


def test_a_pcboard_sys_far_beyond_64_kib_goes_back_whole(door_dir, tmp_path, procs):
    node = tmp_path / 'node'
    node.mkdir()
    original = bytearray(pcboard_sys(300000, 'ANN SMITH', 'ANN', 30))
    original[142:144] = b'\x03\x02'       # the host's conference word: no USERS record of ours behind it
    original = bytes(original)
    (node / 'PCBOARD.SYS').write_bytes(original)
    proc, caller = start(door_dir, ['-D', str(node / 'PCBOARD.SYS'), '-H', '{fd}'], 'socket', procs)
    caller.expect(r'Do You Need Instructions\? ', 60)
    caller.close()
    assert proc.wait(timeout=60) == 0
    back = read_file(str(node / 'PCBOARD.SYS'))
    assert len(back) == len(original)
    # The caller hung up: 9 to 127 blanked as PCBoard does; the rest as it came.
    assert back[:9] == original[:9] and back[9:128] == b' ' * 119
    assert back[128:] == original[128:]


LONG = 'X' * 100000


@pytest.mark.parametrize('what,content,name', [
    ('a byte-order mark', b'\xef\xbb\xbf' + door32(2, '{fd}', 'Ann Smith'), 'Ann Smith'),
    ('a BBS name of 100,000 characters',
     door32(2, '{fd}', 'Bob Jones').replace(b'Test Host 1.0', LONG.encode()), 'Bob Jones'),
])
def test_a_drop_file_with_a_byte_order_mark_or_a_long_line_starts_the_call(door_dir, tmp_path, procs, what,
                                                                           content, name):
    drop = tmp_path / 'door32.sys'

    def write(fd):
        drop.write_bytes(content.replace(b'{fd}', str(fd).encode()))
    proc, caller = start(door_dir, ['-D', str(drop)], 'socket', procs, with_fd=write)
    caller.expect(r'Do You Need Instructions\? ', 60)
    caller.close()
    assert proc.wait(timeout=60) == 0
    check_hang_up_logged(door_dir, name)


def test_connect_gives_up_on_a_listener_whose_backlog_is_full(door_dir, tmp_path):
    listener = socket.socket()
    listener.bind(('127.0.0.1', 0))
    listener.listen(0)
    port = listener.getsockname()[1]
    waiting = []
    for _ in range(3):                      # the accept queue full: further SYNs are dropped
        queued = socket.socket()
        queued.setblocking(False)
        queued.connect_ex(('127.0.0.1', port))
        waiting.append(queued)
    time.sleep(0.2)
    drop = tmp_path / 'door32.sys'
    drop.write_bytes(door32(2, 0, 'Ann Smith'))
    out, took = run_door(door_dir, ['-D', str(drop), '--connect', '127.0.0.1:%d' % port])
    assert out.returncode == 99
    want = "Can't open the caller's line --connect 127.0.0.1:%d: cannot connect: no answer in 5 seconds" % port
    assert want in out.stderr.decode(), out.stderr
    assert took < ENDS_WITHIN               # 0.5 s of connecting on the door's clock
    for queued in waiting:
        queued.close()
    listener.close()
