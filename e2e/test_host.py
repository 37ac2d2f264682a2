# SPDX-License-Identifier: MIT
"""Callers over telnet through the BBS host, several nodes at once."""
import os
import re
import subprocess
import sys
import threading
import time

import pytest

from doorlib import (BIN, SOURCE, TOOL, caller_log_lines, faketime_env, play, read_file,
                     telnet_caller, users_record)


def start_host(board, tmp_path, *options):
    """The stand-in host on a free port, its options added; its log in host.log."""
    ready = str(tmp_path / 'port')
    env = dict(os.environ, **faketime_env(rate=10))
    proc = subprocess.Popen([sys.executable, os.path.join(SOURCE, 'scripts', 'bbs_host.py'),
                             '--port', '0', '--board', board, '--door', BIN, '--tool', TOOL,
                             '--ready-file', ready, *options], env=env,
                            stderr=open(str(tmp_path / 'host.log'), 'wb'))
    for _ in range(200):
        if os.path.exists(ready) or proc.poll() is not None:
            break
        time.sleep(0.05)
    assert os.path.exists(ready), read_file(str(tmp_path / 'host.log'))
    proc.port = int(read_file(ready))
    return proc


@pytest.fixture
def host(board, tmp_path):
    proc = start_host(board, tmp_path)
    yield proc
    proc.terminate()
    proc.wait(timeout=30)


def call(port, name):
    caller = telnet_caller(port)
    caller.expect(r'What is your name \(Enter for a guest\)\? ')
    caller.send(name + '\r\n')
    node = int(caller.expect(r'Node (\d+) is yours').group(1))
    return caller, node


def host_log(board, count, timeout=30):
    end = time.monotonic() + timeout
    path = os.path.join(board, 'HOST.LOG')
    while time.monotonic() < end:
        lines = read_file(path).decode().splitlines() if os.path.exists(path) else []
        if len(lines) >= count:
            return lines
        time.sleep(0.1)
    raise AssertionError('HOST.LOG has %d of %d lines' % (len(lines), count))


def test_a_guest_plays_over_telnet(board, host):
    caller, node = call(host.port, '')
    assert node == 1
    seen = play(caller, 'lose')
    assert seen['outcome'] == 'loss'
    assert caller.wait_eof()
    log = host_log(board, 1)
    assert re.search(r'node 1 ANN SMITH \(record 2\) from 127\.0\.0\.1: exit 0, logged off by the door', log[0])
    assert caller_log_lines(board)[-2].rstrip().endswith('ANN SMITH Off Automatically')
    # No telnet command reached the game as a key: the first answer was taken.
    assert 'Continue? <Y/n/r>' in caller.text


def test_eight_callers_at_once_keep_every_result(board, host):
    names = ['CALLER %d' % i for i in range(1, 9)]
    results = {}

    def one(i, name):
        caller, node = call(host.port, name)
        seen = play(caller, 'win' if i % 2 == 0 else 'lose', timeout=120)
        caller.wait_eof(60)
        results[name] = (node, seen)

    threads = [threading.Thread(target=one, args=(i, name)) for i, name in enumerate(names)]
    for t in threads:
        t.start()
    for t in threads:
        t.join(300)
    assert len(results) == 8
    assert sorted(node for node, _ in results.values()) == list(range(1, 9))
    lines = host_log(board, 8)
    assert all('exit 0' in line for line in lines)

    winners = {name: seen['human'] - seen['computer'] for name, (_, seen) in results.items()
               if seen['outcome'] == 'win'}
    losers = [name for name, (_, seen) in results.items() if seen['outcome'] == 'loss']
    assert len(winners) + len(losers) == 8 and len(winners) >= 3, results
    # Every win is in the score file, best first, names as 25-character fields.
    score_lines = read_file(os.path.join(board, 'HALVORIC.SCO')).decode().split('\r\n')[:-1]
    entries = [(score_lines[i], int(score_lines[i + 1])) for i in range(0, len(score_lines), 2)]
    assert sorted(entries) == sorted((name.ljust(25), margin) for name, margin in winners.items())
    assert [m for _, m in entries] == sorted((m for _, m in entries), reverse=True)
    # Every loser left whole caller-log lines: three each, none interleaved.
    log = caller_log_lines(board)
    assert len(log) == 3 * len(losers)
    offs = [line for line in log if ' Off ' in line]
    assert sorted(line.split(') ', 1)[1].strip() for line in offs) == \
        sorted('%s Off Automatically' % name for name in losers)
    for i, line in enumerate(log):
        if ' Off ' in line:
            assert log[i - 1].startswith('      Minutes Used: ') and log[i + 1] == '*' * 62
    # Each node's PCBOARD.SYS went back with its own caller's result.
    for name, (node, seen) in results.items():
        sys_bytes = read_file(os.path.join(board, 'nodes', str(node), 'PCBOARD.SYS'))
        if name in winners:
            assert sys_bytes[84:109].decode().rstrip() == name
        else:
            assert sys_bytes[9:128] == b' ' * 119
    # The new callers have records of their own after the sample's five.
    assert sorted(users_record(board, r)[:25].decode().rstrip() for r in range(6, 14)) == sorted(names)


def test_a_bad_argument_is_one_line_and_exit_1(board, tmp_path):
    a_file = str(tmp_path / 'plain-file')
    with open(a_file, 'w') as f:
        f.write('not a directory\n')
    cases = [
        (['--port', '80000'], 'argument --port: 80000 is out of range (0 to 65535)'),
        (['--port', 'telnet'], "argument --port: 'telnet' is not a whole number"),
        (['--nodes', '0'], 'argument --nodes: 0 is out of range'),
        (['--board', os.path.join(a_file, 'board')], '--board %s' % os.path.join(a_file, 'board')),
        (['--board', a_file], '--board %s' % a_file),
        (['--door', str(tmp_path / 'no-door')], '--door %s: no door program there' % (tmp_path / 'no-door')),
        (['--door', BIN, '--tool', str(tmp_path / 'no-tool')], '--tool %s' % (tmp_path / 'no-tool')),
    ]
    for words, message in cases:
        words = ['--door', BIN, '--tool', TOOL, '--board', board] + words   # the later ones win
        out = subprocess.run([sys.executable, os.path.join(SOURCE, 'scripts', 'bbs_host.py'), *words],
                             capture_output=True, text=True, timeout=30)
        assert out.returncode == 1, (words, out)
        assert out.stderr.count('\n') == 1 and message in out.stderr, (words, out.stderr)


def test_a_sample_caller_on_already_gives_way_and_names_keep_their_letters(board, host):
    first, _ = call(host.port, 'ann smith')
    assert 'Welcome, ANN SMITH. ' in first.text
    # The same sample caller again: the next sample caller who is not on.
    second, _ = call(host.port, 'Ann Smith')
    assert 'Welcome, BOB JONES. ' in second.text
    third = telnet_caller(host.port)
    third.expect(r'What is your name \(Enter for a guest\)\? ')
    third.sock.sendall('Zo\u00eb Test\r\n'.encode('utf-8'))        # a UTF-8 terminal's bytes
    third.expect(r'Welcome, ZO\u00eb TEST\. ')   # CP437 has no capital e-diaeresis
    record = users_record(board, 6)
    assert record[:25] == b'ZO\x89 TEST'.ljust(25)
    # Guests: the sample callers who are not on, then a guest of one's own.
    guests = [call(host.port, '')[0] for _ in range(3)]
    assert ['Welcome, %s. ' % name in guest.text for guest, name in
            zip(guests, ('CAROL WHITE', 'DAVE BROWN', 'GUEST 1'))] == [True] * 3, [g.text for g in guests]
    for caller in [first, second, third] + guests:
        caller.close()
