# SPDX-License-Identifier: MIT
"""Thirty-two nodes on one machine: wins finishing together keep the best
twenty margins, losers' caller-log lines stay whole, and idle nodes polling
the node status file cost next to nothing."""
import os
import threading
import time

from doorlib import (caller_log_lines, faketime_env, play, read_file, start_door_pty, tool,
                     write_node)

NODES = 32
FAST = faketime_env(rate=10)


def add_callers(board, count):
    records = []
    for i in range(count):
        name = 'NODE CALLER %02d' % (i + 1)
        records.append((name, int(tool('adduser', 'USERS', name, cwd=board))))
    return records


def start_nodes(board, procs, records, clock):
    doors = []
    for node, (name, record) in enumerate(records, start=1):
        node_dir = write_node(board, node, record, env=clock)
        proc, caller = start_door_pty(board, node_dir, env=clock, log_name='door%d.log' % node)
        procs.append(proc)
        doors.append((node, name, proc, caller))
    return doors


def cpu_seconds(pid):
    with open('/proc/%d/stat' % pid) as f:
        fields = f.read().rsplit(')', 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf('SC_CLK_TCK')


def test_thirty_two_nodes_finishing_together_keep_the_best_twenty(board, procs):
    records = add_callers(board, NODES)
    doors = start_nodes(board, procs, records, FAST)
    results = {}

    def one(node, name, caller):
        results[name] = play(caller, 'lose' if node % 4 == 0 else 'win', timeout=240)

    threads = [threading.Thread(target=one, args=(node, name, caller)) for node, name, _, caller in doors]
    for t in threads:
        t.start()
    for t in threads:
        t.join(400)
    assert len(results) == NODES
    for node, name, proc, _ in doors:
        assert proc.wait(timeout=60) == 0, name

    margins = sorted(((seen['human'] - seen['computer'], name) for name, seen in results.items()
                      if seen['outcome'] == 'win'), reverse=True)
    losers = [name for name, seen in results.items() if seen['outcome'] == 'loss']
    assert len(margins) > 20, results
    lines = read_file(os.path.join(board, 'HALVORIC.SCO')).decode().split('\r\n')
    assert lines[-1] == ''
    entries = [(int(lines[i + 1]), lines[i].rstrip()) for i in range(0, len(lines) - 1, 2)]
    assert len(entries) == 20
    assert [m for m, _ in entries] == [m for m, _ in margins[:20]]     # the best twenty, best first
    assert set(entries) <= set(margins)
    # Every loser's three lines, whole, each run of three unbroken.
    log = caller_log_lines(board)
    assert len(log) == 3 * len(losers)
    for i, line in enumerate(log):
        if ' Off ' in line:
            assert log[i - 1].startswith('      Minutes Used: ') and log[i + 1] == '*' * 62


def test_thirty_two_idle_nodes_polling_the_node_status_are_cheap(board, procs):
    records = add_callers(board, NODES)
    doors = start_nodes(board, procs, records, {})
    for _, _, _, caller in doors:
        caller.expect(r'Do You Need Instructions\? ', timeout=60)
    time.sleep(1)
    before = {proc.pid: cpu_seconds(proc.pid) for _, _, proc, _ in doors}
    seconds = 20
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        for _, _, _, caller in doors:
            caller.pump(0)
        time.sleep(0.5)
    used = sum(cpu_seconds(proc.pid) - before[proc.pid] for _, _, proc, _ in doors)
    # Each node looks at USERNET.DAT every few seconds: all 32 together stay
    # under a tenth of a second of CPU in 20 s (/proc counts in 10 ms ticks).
    assert used < 0.1, used
    for _, _, proc, caller in doors:
        caller.close()
        assert proc.wait(timeout=30) == 0
