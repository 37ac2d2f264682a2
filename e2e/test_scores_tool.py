# SPDX-License-Identifier: MIT
"""halvoric-scores on the door's own files: list, remove and reset on a
HALVORIC.SCO written from its layout (two CR LF lines an entry, best
first), the bulletins HALVORIC.CNF names rewritten, every refusal leaving
the files as they were, and the tool at work while nodes record wins."""
import fcntl
import os
import subprocess
import threading
import time

import pytest

from doorlib import BIN, faketime_env, play, read_file, start_door_pty, write_node
from test_many_nodes import add_callers

SCORES = next((p for p in (os.path.join(os.path.dirname(BIN), 'tools', 'halvoric-scores'),
                           os.path.join(os.path.dirname(BIN), 'halvoric-scores')) if os.path.exists(p)), None)
pytestmark = pytest.mark.skipif(SCORES is None, reason='halvoric-scores is not built beside the door')

BULLETINS = ('TOPSCORE.TXT', 'TOPSCORE.ANS', 'TOPSCORE.PCB')   # the sample's lines 6 to 8


def score_file(entries):
    """HALVORIC.SCO from (name bytes, margin) pairs, in the order given."""
    return b''.join(name.ljust(25) + b'\r\n' + str(margin).encode() + b'\r\n' for name, margin in entries)


def entries_of(data):
    """The pairs of a score file, asserting that it is whole: an even number
    of CR LF lines, each second one a number."""
    assert data == b'' or data.endswith(b'\r\n'), data
    lines = data.split(b'\r\n')[:-1]
    assert len(lines) % 2 == 0, data
    return [(lines[i].rstrip(), int(lines[i + 1])) for i in range(0, len(lines), 2)]


def run_scores(board, *words, env=None):
    return subprocess.run([SCORES, *words], cwd=board, capture_output=True,
                          env=dict(os.environ, LANG='C.UTF-8', **(env or {})))


def plain_rows(board):
    """The plain bulletin's names and scores, left column then right."""
    lines = read_file(os.path.join(board, 'TOPSCORE.TXT')).split(b'\r\n')[5:15]
    left = [(line[2:20].rstrip(b'.'), int(line[20:40])) for line in lines]
    right = [(line[40:58].rstrip(b'.'), int(line[58:])) for line in lines]
    return left + right


SEASON = [(b'ANN SMITH', 40), (b'ZO\x89 TEST', 31), (b'BOB JONES', 25), (b'ann smith', 7)]


def test_list_remove_and_reset_rewrite_the_file_and_the_bulletins(board):
    path = os.path.join(board, 'HALVORIC.SCO')
    with open(path, 'wb') as f:
        f.write(score_file(SEASON))

    out = run_scores(board, 'list')
    assert out.returncode == 0, out.stderr
    # Best first; the CP437 e-diaeresis shown in UTF-8, the blanks of the stored name dropped.
    shown = [('ANN SMITH', 40), ('ZO\u00eb TEST', 31), ('BOB JONES', 25), ('ann smith', 7)]
    assert out.stdout.decode().splitlines() == ['%2d. %-26s%d' % (i, n, m) for i, (n, m) in enumerate(shown, 1)]

    out = run_scores(board, 'remove', 'Ann Smith')        # both of her entries, case aside
    assert out.returncode == 0, out.stderr
    assert 'Removed 2 entries' in out.stdout.decode()
    assert read_file(path) == score_file([(b'ZO\x89 TEST', 31), (b'BOB JONES', 25)])
    rows = plain_rows(board)
    assert rows[:18] == [(b'<EMPTY>', 0)] * 18 and rows[18:] == [(b'ZO\x89 TEST', 31), (b'BOB JONES', 25)]
    assert b'\x1b[1;37;40mBOB JONES' in read_file(os.path.join(board, 'TOPSCORE.ANS'))
    assert b'@X0FBOB JONES' in read_file(os.path.join(board, 'TOPSCORE.PCB'))

    out = run_scores(board, 'reset')
    assert out.returncode == 0, out.stderr
    assert read_file(path) == b''
    assert plain_rows(board) == [(b'<EMPTY>', 0)] * 20
    for name in BULLETINS[1:]:
        assert b'BOB JONES' not in read_file(os.path.join(board, name))
    out = run_scores(board, '--dir', board, 'list')
    assert out.returncode == 0 and out.stdout.decode().startswith('No top scores in ')


def test_the_tool_takes_a_name_typed_in_utf8_as_its_cp437_form(board):
    with open(os.path.join(board, 'HALVORIC.SCO'), 'wb') as f:
        f.write(score_file(SEASON))
    out = run_scores(board, 'remove', 'Zo\u00eb test')
    assert out.returncode == 0, out.stderr
    assert [name for name, _ in entries_of(read_file(os.path.join(board, 'HALVORIC.SCO')))] == \
        [b'ANN SMITH', b'BOB JONES', b'ann smith']


def hold_lock(board):
    f = open(os.path.join(board, 'HALVORIC.SCO.LCK'), 'ab')
    fcntl.lockf(f, fcntl.LOCK_EX | fcntl.LOCK_NB)
    return f


REFUSALS = [
    # (what is done to the board, command, exit code, words of the message)
    ('no score file', ['list'], 1, 'no HALVORIC.SCO in'),
    ('no score file', ['reset'], 1, 'no HALVORIC.SCO in'),
    ('damaged', ['list'], 1, 'damaged at line 4'),
    ('damaged', ['remove', 'BOB JONES'], 1, 'damaged at line 4'),
    ('no configuration', ['reset'], 1, 'no HALVORIC.CNF in'),
    ('locked', ['--wait', '0', 'remove', 'BOB JONES'], 1, 'are locked'),
    ('locked', ['--wait', '0', 'reset'], 1, 'are locked'),
    ('', ['remove', 'NOBODY'], 1, 'no entry named "NOBODY"'),
    ('', ['remove'], 2, 'remove takes one NAME'),
    ('', ['purge'], 2, 'unknown command purge'),
    ('', ['--wait', 'soon', 'reset'], 2, '--wait takes whole seconds'),
]


@pytest.mark.parametrize('case', REFUSALS, ids=lambda c: '%s-%s' % (c[0] or 'sound', ' '.join(c[1])))
def test_a_refusal_says_why_and_changes_nothing(board, case):
    trouble, words, code, message = case
    path = os.path.join(board, 'HALVORIC.SCO')
    before = score_file(SEASON)
    if trouble == 'damaged':
        before = score_file(SEASON[:1]) + b'BOB JONES\r\nmany\r\n'
    if trouble != 'no score file':
        with open(path, 'wb') as f:
            f.write(before)
    if trouble == 'no configuration':
        os.remove(os.path.join(board, 'HALVORIC.CNF'))
    lock = hold_lock(board) if trouble == 'locked' else None
    try:
        started = time.monotonic()
        out = run_scores(board, *words)
        assert time.monotonic() - started < 10
    finally:
        if lock:
            lock.close()
    assert out.returncode == code, out
    err = out.stderr.decode()
    assert message in err and 'Traceback' not in err, err
    assert err.startswith('halvoric-scores: ')
    assert os.path.exists(path) == (trouble != 'no score file')
    if os.path.exists(path):
        assert read_file(path) == before
    for name in BULLETINS:
        assert not os.path.exists(os.path.join(board, name)), name


def has_open(pid, name):
    fds = '/proc/%d/fd' % pid
    try:
        return any(os.readlink(os.path.join(fds, fd)).endswith(name) for fd in os.listdir(fds))
    except OSError:
        return False


def wait_for(what, seconds=60):
    deadline = time.monotonic() + seconds
    while not what():
        assert time.monotonic() < deadline
        time.sleep(0.005)


def test_a_removal_and_a_win_at_once_lose_nothing_and_tear_nothing(board, procs):
    # The score file's lock is held here while a winner's door comes to it
    # and the tool is started: both wait, and once it is let go each goes in
    # turn, so the removal and the win both hold.
    season = [(b'SEASON %02d' % n, 900 - n) for n in range(1, 6)]
    path = os.path.join(board, 'HALVORIC.SCO')
    with open(path, 'wb') as f:
        f.write(score_file(season))
    (name, record), = add_callers(board, 1)
    # The door's clock at five times the real one: its 15 seconds at the
    # lock are 3 real ones, time enough to start the tool beside it.
    clock = faketime_env(rate=5)
    proc, caller = start_door_pty(board, write_node(board, 1, record, env=clock), env=clock)
    procs.append(proc)
    lock = hold_lock(board)
    seen = {}
    game = threading.Thread(target=lambda: seen.update(play(caller, 'win', timeout=240)))
    game.start()
    torn = []

    def reader():
        while game.is_alive():
            try:
                entries_of(read_file(path))
            except (AssertionError, ValueError) as e:
                torn.append(e)
            time.sleep(0.002)
    looker = threading.Thread(target=reader)
    looker.start()
    try:
        wait_for(lambda: has_open(proc.pid, 'HALVORIC.SCO.LCK') or not game.is_alive(), 300)
        assert seen.get('outcome') != 'loss', 'the oracle lost the game'
        tool = subprocess.Popen([SCORES, '--wait', '60', 'remove', 'SEASON 01'], cwd=board,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        procs.append(tool)
        wait_for(lambda: has_open(tool.pid, 'HALVORIC.SCO.LCK') or tool.poll() is not None, 10)
        time.sleep(0.2)
        assert tool.poll() is None, 'the tool did not wait for the lock: %r' % (tool.communicate(),)
        assert read_file(path) == score_file(season)
    finally:
        lock.close()
    assert tool.wait(timeout=60) == 0, tool.stderr.read()
    game.join(300)
    looker.join(60)
    assert proc.wait(timeout=60) == 0
    assert not torn, torn
    assert seen['outcome'] == 'win'
    margin = seen['human'] - seen['computer']
    entries = entries_of(read_file(path))
    want = sorted(season[1:] + [(name.encode(), margin)], key=lambda e: -e[1])
    assert entries == want
    # The bulletins were written by whichever went last, from the same table.
    rows = [row for row in plain_rows(board) if row != (b'<EMPTY>', 0)]
    assert rows == [(n[:18], m) for n, m in want]
