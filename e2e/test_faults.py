# SPDX-License-Identifier: MIT
"""Faults during a call: the caller hanging up at every prompt, the host's
SIGHUP and SIGTERM at random moments, a full disk, a USERS record another
node holds locked, and missing or damaged PCBoard files. Every run must end
with PCBoard's files whole and nothing already written lost."""
import fcntl
import os
import random
import re
import shutil
import struct
import subprocess
import tempfile
import time

import pytest

from doorlib import (ANSI, caller_log_lines, faketime_env, play, read_file, start_door_pty,
                     write_node)

FAST = faketime_env(rate=10)
TEMPORARY = re.compile(r'^\..+\.[A-Za-z0-9]{6}$')
PROMPT = r'Continue\? <Y/n/r> '
INSTRUCTIONS = r'Do You Need Instructions\? '
RECORD = 400


def start(board, procs, clock=FAST, **node_options):
    node = write_node(board, 1, 2, env=clock, **node_options)
    proc, caller = start_door_pty(board, node, env=clock)
    procs.append(proc)
    return node, proc, caller


def snapshot(board, node):
    return {'sys': read_file(os.path.join(board, node, 'PCBOARD.SYS')),
            'users': read_file(os.path.join(board, 'USERS')),
            'scores': read_file(os.path.join(board, 'HALVORIC.SCO'))
            if os.path.exists(os.path.join(board, 'HALVORIC.SCO')) else None}


def score_entries(data):
    """HALVORIC.SCO: a name line and a score line per entry, CR LF ends."""
    assert data == b'' or data.endswith(b'\r\n'), data[-60:]
    lines = data.split(b'\r\n')[:-1]
    assert len(lines) % 2 == 0, lines
    return [(lines[i], int(lines[i + 1])) for i in range(0, len(lines), 2)]


def assert_whole(board, node, before):
    """PCBoard's files after the run: same sizes, nothing the door does not
    own changed, every caller-log line complete, the score file readable."""
    sys_after = read_file(os.path.join(board, node, 'PCBOARD.SYS'))
    assert len(sys_after) == len(before['sys'])
    assert sys_after[:9] == before['sys'][:9]
    assert sys_after[128:142] == before['sys'][128:142]
    users = read_file(os.path.join(board, 'USERS'))
    assert len(users) == len(before['users'])
    assert users[:RECORD] == before['users'][:RECORD]            # the sysop's record
    assert users[2 * RECORD:] == before['users'][2 * RECORD:]    # everyone after the caller
    assert users[RECORD:RECORD + 25] == before['users'][RECORD:RECORD + 25]
    caller_log_lines(board)
    if os.path.exists(os.path.join(board, 'HALVORIC.SCO')):
        entries = score_entries(read_file(os.path.join(board, 'HALVORIC.SCO')))
        if before['scores'] is not None:
            for entry in score_entries(before['scores']):
                assert entry in entries or len(entries) == 20
    # A file is replaced through ".NAME.XXXXXX" beside it: none may be left.
    for leftover in os.listdir(board) + os.listdir(os.path.join(board, node)):
        assert not TEMPORARY.match(leftover), leftover


def no_fatal(board, node):
    for d in (board, os.path.join(board, node)):
        assert not [n for n in os.listdir(d) if n.lower().endswith('.err')], os.listdir(d)


@pytest.mark.parametrize('prompts', range(0, 9))
def test_a_carrier_drop_at_every_prompt_keeps_the_files_whole(board, procs, prompts):
    """The caller answers `prompts` roll prompts (the computer's rolls count
    too: they show the same prompt) and hangs up at the next; 0 hangs up at
    the instructions question."""
    node, proc, caller = start(board, procs)
    before = snapshot(board, node)
    caller.expect(INSTRUCTIONS)
    if prompts:
        caller.send('N\r')
        for _ in range(prompts):
            caller.expect(PROMPT)
            caller.send('Y\r')
        caller.expect(PROMPT)
    caller.close()
    assert proc.wait(timeout=30) == 0
    assert_whole(board, node, before)
    no_fatal(board, node)
    # A pty's hang-up also sends SIGHUP, which may be seen before the line's
    # end: either way the call ends abnormally.
    log = caller_log_lines(board)
    assert log[-2].rstrip().endswith('ANN SMITH Off Abnormally'), log
    assert read_file(os.path.join(board, node, 'PCBOARD.SYS'))[9:128] == b' ' * 119


def test_a_hang_up_during_a_pause_frees_the_node_at_once(board, procs):
    """Holding at the first roll (or dying on it) is followed by the game's
    two-second pause; a caller who hangs up then is not waited for. On the
    real clock, so that the pause would show."""
    node, proc, caller = start(board, procs, clock={})
    before = snapshot(board, node)
    caller.expect(INSTRUCTIONS)
    caller.send('N\r')
    if caller.expect_any([PROMPT, r"You're DEAD"])[0] == 0:
        caller.send('N\r')
        caller.expect_any([r'Your New Score Is \d+', r"You're DEAD"])
    hung_up = time.monotonic()
    caller.close()
    assert proc.wait(timeout=30) == 0
    assert time.monotonic() - hung_up < 1.0
    assert_whole(board, node, before)
    assert caller_log_lines(board)[-2].rstrip().endswith('ANN SMITH Off Abnormally')


@pytest.mark.parametrize('signal_number', ['SIGHUP', 'SIGTERM'])
def test_host_signals_at_random_moments_end_the_call_cleanly(board, procs, signal_number):
    rng = random.Random(signal_number)
    for run in range(6):
        run_board = board + '-%d' % run
        shutil.copytree(board, run_board)
        node, proc, caller = start(run_board, procs)
        before = snapshot(run_board, node)
        caller.expect(INSTRUCTIONS)
        caller.send('N\r')
        # Somewhere in the first rounds: mid-output, mid-pause or at a prompt.
        end = time.monotonic() + rng.uniform(0.0, 1.5)
        answered = 0
        while time.monotonic() < end:
            prompts = len(re.findall(PROMPT, caller.text))
            if prompts > answered and caller.text.endswith('> '):
                caller.send(rng.choice('YYN') + '\r')
                answered = prompts
            caller.pump(0.02)
        proc.send_signal(getattr(__import__('signal'), signal_number))
        assert proc.wait(timeout=30) == 0, run
        assert_whole(run_board, node, before)
        no_fatal(run_board, node)
        caller.close()


def lock_reports(board, caller):
    """The door's reports of a refused USERS lock: on the caller's line or,
    where the door keeps them off it, in its standard error (door.log)."""
    log = read_file(os.path.join(board, 'door.log')).decode('cp437', 'replace')
    return len(re.findall(r'on file \[[^\]]*USERS\] during \[LOCK\]', caller.text + log))


def test_a_users_record_locked_by_another_node_is_waited_for(board, procs):
    """Another node holds the caller's 400 bytes locked for a moment (as it
    would while it writes them): the door waits for it, and only then reads
    the record and carries on."""
    node = write_node(board, 1, 2, env=FAST)
    with open(os.path.join(board, 'USERS'), 'r+b') as users:
        fcntl.lockf(users, fcntl.LOCK_EX, RECORD, RECORD, os.SEEK_SET)
        proc, caller = start_door_pty(board, node, env=FAST)
        procs.append(proc)
        caller.pump(0.5)               # five tries 3 s apart on a clock ten times as fast: 1.5 s
        assert not re.search(INSTRUCTIONS, caller.text), caller.text[-400:]
        assert proc.poll() is None
        fcntl.lockf(users, fcntl.LOCK_UN, RECORD, RECORD, os.SEEK_SET)
    caller.expect(INSTRUCTIONS, timeout=60)
    assert lock_reports(board, caller) >= 1
    caller.close()
    assert proc.wait(timeout=30) == 0
    no_fatal(board, node)


def test_a_users_record_held_for_good_is_read_after_the_retries(board, procs):
    """A node that never lets go (a crashed one whose lock the system still
    holds) does not keep the caller out: after RETRY_COUNT refused tries the
    record is read and written as it stands, as it would be without locks."""
    node = write_node(board, 1, 2, env=FAST)
    before = snapshot(board, node)
    with open(os.path.join(board, 'USERS'), 'r+b') as users:
        fcntl.lockf(users, fcntl.LOCK_EX, RECORD, RECORD, os.SEEK_SET)
        proc, caller = start_door_pty(board, node, env=dict(faketime_env(rate=50), RETRY_COUNT='3'))
        procs.append(proc)
        caller.expect(INSTRUCTIONS, timeout=60)
        assert lock_reports(board, caller) == 3
        caller.close()
        assert proc.wait(timeout=60) == 0
    assert_whole(board, node, before)
    no_fatal(board, node)


def fatal_reports(board, node):
    return b''.join(read_file(os.path.join(d, n)) for d in (board, os.path.join(board, node))
                    for n in os.listdir(d) if n.lower().endswith('.err'))


# What each damage leads to: the fatal road with its own report, or a door
# that carries on (PCBOARD.DAT's missing lines read as the end of the file).
DAMAGE = [
    ('no PCBOARD.SYS', rb"\[9,990\] Can't open: [^\r]*PCBOARD\.SYS"),
    ('short PCBOARD.SYS', rb'Not Logged In or Invalid User Number in PCBOARD\.SYS! U=2\r'),
    ('no PCBOARD.DAT', rb"\[108\] Can't open: [^\r]*PCBOARD\.DAT"),
    ('short PCBOARD.DAT', None),
    ('short USERS', rb'READ FAILURE, FN=USERS'),
    ('no USERS', rb"\[9,999\] Can't open: USERS"),
]


@pytest.mark.parametrize('damage,report', DAMAGE, ids=[d for d, _ in DAMAGE])
def test_missing_or_damaged_pcboard_files_end_with_a_report_and_nothing_lost(board, procs, damage, report):
    node = write_node(board, 1, 2, env=FAST)
    sys_path = os.path.join(board, node, 'PCBOARD.SYS')
    dat_path = os.path.join(board, node, 'PCBOARD.DAT')
    users_path = os.path.join(board, 'USERS')
    if damage == 'no PCBOARD.SYS':
        os.remove(sys_path)
    elif damage == 'short PCBOARD.SYS':
        with open(sys_path, 'r+b') as f:
            f.truncate(40)                 # the full name at 84 is past the end: nobody logged in
    elif damage == 'no PCBOARD.DAT':
        os.remove(dat_path)
    elif damage == 'short PCBOARD.DAT':
        with open(dat_path, 'r+b') as f:
            f.truncate(300)                # a few lines: every later value reads as the end
    elif damage == 'short USERS':
        with open(users_path, 'r+b') as f:
            f.truncate(RECORD + 100)       # the caller's record cut
    elif damage == 'no USERS':
        os.remove(users_path)
    files = {p: read_file(p) for p in (sys_path, dat_path, users_path) if os.path.exists(p)}
    proc, caller = start_door_pty(board, node, env=faketime_env(rate=50))
    procs.append(proc)
    if report is None:
        caller.expect(INSTRUCTIONS, timeout=20)
        caller.close()
        assert proc.wait(timeout=30) == 0
        no_fatal(board, node)
        # The colours the file no longer gives are the board's white, never
        # the end-of-file Ctrl-Z inside a colour sequence.
        assert b'\x1b[0;37m' in caller.raw, bytes(caller.raw[:300])
        assert not re.search(rb'\x1b\[[0-9;]*[\x00-\x1f]', caller.raw), bytes(caller.raw[:300])
        assert b'\x1a' not in caller.raw, bytes(caller.raw[:300])
    else:
        assert proc.wait(timeout=60) == 99, caller.text[-400:]
        assert not re.search(INSTRUCTIONS, caller.text)
        assert re.search(report, fatal_reports(board, node)), fatal_reports(board, node)
        # The fatal road writes no PCBoard file.
        for path, data in files.items():
            assert read_file(path) == data, path
    for path in files:
        assert os.path.exists(path), path


def mount_small_disk(path, kbytes):
    os.makedirs(path)
    if os.geteuid() != 0:
        pytest.skip('a small tmpfs needs root')
    done = subprocess.run(['mount', '-t', 'tmpfs', '-o', 'size=%dk' % kbytes, 'tmpfs', path],
                          capture_output=True)
    if done.returncode != 0:
        pytest.skip('cannot mount a tmpfs here: ' + done.stderr.decode().strip())


def fill_disk(path):
    fd = os.open(os.path.join(path, 'FILLER'), os.O_WRONLY | os.O_CREAT, 0o644)
    try:
        while os.write(fd, b'\0' * 512) > 0:
            pass
    except OSError:
        pass
    finally:
        os.close(fd)


@pytest.fixture
def small_disk(tmp_path):
    path = str(tmp_path / 'disk')
    mount_small_disk(path, 1024)
    yield path
    subprocess.run(['umount', '-l', path])


def test_a_full_disk_at_the_end_of_the_call_loses_nothing(small_disk, procs):
    """The disk fills while the caller plays; at the hang-up the caller log,
    USERS and PCBOARD.SYS cannot grow or be replaced: each stays whole, as
    before or as new."""
    from doorlib import make_board
    board = make_board(os.path.join(small_disk, 'board'))
    node, proc, caller = start(board, procs)
    before = snapshot(board, node)
    caller.expect(INSTRUCTIONS)
    fill_disk(small_disk)
    caller.close()
    code = proc.wait(timeout=60)
    assert code in (0, 99)
    assert_whole(board, node, before)


def test_a_full_disk_when_a_win_is_recorded_keeps_the_old_scores(small_disk, procs):
    from doorlib import make_board
    board = make_board(os.path.join(small_disk, 'board'))
    scores = b''.join(b'%-25s\r\n%d\r\n' % (b'PLAYER %d' % i, 100 - i) for i in range(5))
    with open(os.path.join(board, 'HALVORIC.SCO'), 'wb') as f:
        f.write(scores)
    node, proc, caller = start(board, procs)
    before = snapshot(board, node)
    caller.expect(INSTRUCTIONS)
    # Play to the win with the disk full from the start of the game on.
    fill_disk(small_disk)
    caller.pos = 0
    try:
        play(caller, 'win', timeout=120)
    except AssertionError:
        pass                               # the fatal road may end the game's output early
    code = proc.wait(timeout=60)
    assert code in (0, 99)
    entries = score_entries(read_file(os.path.join(board, 'HALVORIC.SCO')))
    assert entries == score_entries(scores) or (len(entries) == 6 and set(score_entries(scores)) < set(entries))
    if code == 99:
        # The fatal road writes no PCBoard file: PCBOARD.SYS as PCBoard left it.
        assert read_file(os.path.join(board, node, 'PCBOARD.SYS')) == before['sys']
    assert_whole(board, node, before)
