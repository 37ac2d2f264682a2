# SPDX-License-Identifier: MIT
"""Callers who do not play by the rules: a telnet client that floods the
door with option requests and never reads the answers."""
import os
import socket
import subprocess
import time

from doorlib import BIN, write_node

MIB = 1024 * 1024


def memory_kib(pid, key):
    with open('/proc/%d/status' % pid) as f:
        for line in f:
            if line.startswith(key + ':'):
                return int(line.split()[1])
    return 0


def test_a_telnet_client_that_never_reads_cannot_grow_the_door(board, procs):
    node = write_node(board, 1, 2)
    ours, theirs = socket.socketpair()
    env = dict(os.environ, COMDEV='telnet:%d' % theirs.fileno())
    with open(os.path.join(board, 'door.log'), 'ab') as log:
        proc = subprocess.Popen([BIN, 'HALVORIC.CNF', node], cwd=board, env=env, pass_fds=[theirs.fileno()],
                                stdin=subprocess.DEVNULL, stdout=log, stderr=log, start_new_session=True)
    procs.append(proc)
    theirs.close()
    ours.setblocking(False)
    # DO and WILL for options the door refuses, each answered with WONT or DONT.
    flood = b''.join(bytes([255, verb, option]) for option in range(5, 40) for verb in (253, 251))
    flood *= 64
    sent = 0
    samples = []
    start = time.monotonic()
    while time.monotonic() - start < 12:
        try:
            sent += ours.send(flood)
        except BlockingIOError:
            time.sleep(0.01)
        elapsed = time.monotonic() - start
        if len(samples) < int(elapsed / 3):
            samples.append(memory_kib(proc.pid, 'VmRSS'))
    assert proc.poll() is None, 'the door ended instead of waiting for the client'
    peak = memory_kib(proc.pid, 'VmHWM')
    assert peak * 1024 < 8 * MIB, 'peak %d KiB, samples %r, %d bytes sent' % (peak, samples, sent)
    assert samples[-1] - samples[0] < 1024, 'still growing: %r KiB' % samples
    ours.close()
    proc.wait(timeout=30)


def test_a_caller_who_stops_reading_is_ended_by_the_time_limit(board, procs):
    """The caller asks for the instructions, answers the More prompt with
    non-stop, and then reads nothing: the line fills and the door's output
    stands still. The three-minute limit still ends the call."""
    from doorlib import faketime_env, start_door_pty
    clock = faketime_env(rate=10)
    for name in ('HELP', 'HELPG'):
        with open(os.path.join(board, name), 'ab') as f:
            f.write(b''.join(b' Line %05d of a long help text, far more than a line holds.\r\n' % n
                             for n in range(6000)))
    node = write_node(board, 1, 2, env=clock, minutes=3)
    proc, caller = start_door_pty(board, node, env=clock)
    procs.append(proc)
    caller.expect(r'Do You Need Instructions\? ')
    caller.send('Y\r')
    caller.expect(r'More: ')
    caller.send('NS\r')
    caller.expect(r'Line 00100')
    started = time.monotonic()
    try:
        proc.wait(timeout=60)        # ten minutes on the door's clock
    except subprocess.TimeoutExpired:
        raise AssertionError('the door still waits for its output after %.0f s' % (time.monotonic() - started))
    assert proc.returncode == 0
    with open(os.path.join(board, 'CALLER'), 'rb') as f:
        log = f.read()
    assert b'Time Limit Exceeded!' in log, log
