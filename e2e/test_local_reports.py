# SPDX-License-Identifier: MIT
"""What is meant for the sysop reaches the sysop and never the caller: the
file layer's reports and trace lines, the fatal report, the usage text. On
the console when one is drawn, on standard error (the host's log) without
one, and the last fatal report still readable once the screen is given back."""
import fcntl
import os
import pty
import re
import select
import shutil
import socket
import subprocess
import tempfile
import termios
import time

import pytest

from doorlib import BIN, Caller, faketime_env, make_board, play, read_file, start_door_pty, write_node
from test_sysop_screen import Tmux, wait_exit

FAST = dict(faketime_env(rate=10), TERM='screen', LANG='C.UTF-8')


@pytest.fixture
def tmux(request, tmp_path):
    t = Tmux(request.node.name[-20:], str(tmp_path / 'tmux.conf'))
    yield t
    t.kill()


def test_reports_and_trace_lines_never_reach_a_caller_on_stdio(board, procs):
    # A trace file that cannot be opened: the file layer's report of it, and
    # every trace line after it, are the sysop's.
    node = write_node(board, 1, 2, env=FAST)
    proc, caller = start_door_pty(board, node, env=dict(FAST, ORVDEBUG='ON', CAPFILE='NOWHERE/TRACE.OUT'))
    procs.append(proc)
    caller.expect(r'Do You Need Instructions\? ')
    caller.close()
    proc.wait(timeout=30)
    assert 'dos_exists(' not in caller.text, caller.text[:400]
    assert 'DOS error' not in caller.text, caller.text[:400]
    with open(os.path.join(board, 'door.log'), 'rb') as f:
        log = f.read().decode('cp437')
    # The host's log has it instead.
    assert 'DOS error [DIR NOT FOUND] on file [NOWHERE/TRACE.OUT] during [OPEN]' in log, log[:400]


def test_a_door_without_a_terminal_reports_on_stderr(board):
    os.remove(os.path.join(board, 'PCBOARD.DAT'))
    for args, wanted in ((['HALVORIC.CNF'], ['Usage:', 'Error:  Invalid command parameters']),
                         (['HALVORIC.CNF', '.', 'LOCAL'], ["Error: [108] Can't open: .\\PCBOARD.DAT"])):
        out = subprocess.run([BIN, *args], cwd=board, env=dict(os.environ, **FAST), stdin=subprocess.DEVNULL,
                             capture_output=True, timeout=60)
        assert out.returncode == 99
        err = out.stderr.decode('cp437')
        for text in wanted:
            assert text in err, err
        assert ' in Orvane ' in err, err              # the report's head line
        assert out.stdout == b'', out.stdout


def test_the_fatal_report_stays_on_the_sysops_screen(board, tmux):
    os.remove(os.path.join(board, 'PCBOARD.DAT'))
    done = os.path.join(board, 'exit-code')
    tmux.start(board, '%s HALVORIC.CNF . LOCAL; echo $? > %s' % (BIN, done), FAST)
    tmux.wait_for('(15 second delay) Press (Enter):')
    tmux.keys('Enter')
    assert wait_exit(done) == b'99'
    # Back on the plain terminal, with what scrolled off kept above.
    shown = tmux.run('capture-pane', '-p', '-S', '-50', '-t', 'door').stdout
    assert " Error: [108] Can't open: .\\PCBOARD.DAT" in shown, shown
    assert ' SYSOP in Orvane ' in shown, shown


def everything_sent(fd):
    got = b''
    while select.select([fd], [], [], 30)[0]:
        try:
            chunk = os.read(fd, 4096)
        except OSError:                       # a pty whose other side has closed
            break
        if not chunk:
            break
        got += chunk
    return got


@pytest.mark.parametrize('how', ['COMDEV=stdio', '--stdio', 'COMDEV=fd:0', '-H 0 --telnet', 'DOOR32.SYS handle 0'])
def test_a_failed_start_sends_nothing_on_a_line_that_is_standard_error_too(board, how):
    # A host that gives the door one pty or socket for everything; the start
    # fails before the line is open (no PCBOARD.SYS; a drop file's node 0).
    os.makedirs(os.path.join(board, 'nodes', '1'))
    env = dict(os.environ, **FAST)
    env.pop('COMDEV', None)
    if how.startswith('COMDEV='):
        env['COMDEV'] = how[len('COMDEV='):]
    if how == 'DOOR32.SYS handle 0':
        with open(os.path.join(board, 'DOOR32.SYS'), 'wb') as f:
            f.write(b'2\r\n0\r\n38400\r\nTest Host\r\n7\r\nAnn Smith\r\n\r\n50\r\n45\r\n1\r\n0\r\n')
        args = ['-D', 'DOOR32.SYS']
    else:
        args = ['HALVORIC.CNF', 'nodes/1'] + (how.split() if how.startswith('-') else [])
    if 'stdio' in how:
        ours, theirs = pty.openpty()
    else:
        ours_socket, theirs_socket = socket.socketpair()
        ours, theirs = ours_socket.detach(), theirs_socket.detach()
    proc = subprocess.Popen([BIN] + args, cwd=board, env=env, stdin=theirs, stdout=theirs, stderr=theirs,
                            start_new_session=True)
    os.close(theirs)
    sent = everything_sent(ours)
    os.close(ours)
    assert proc.wait(timeout=30) == 99
    assert sent == b'', sent                 # not even the beeps
    errors = b''.join(read_file(os.path.join(board, n)) for n in os.listdir(board) if n.lower().endswith('.err'))
    assert b'PCBOARD.SYS' in errors or b'node 0 is not 1 to 999' in errors, errors


DOOR32 = b'2\r\n5\r\n38400\r\nTest Host\r\n7\r\nAnn Smith\r\n\r\n50\r\n45\r\n1\r\n3\r\n'


@pytest.mark.parametrize('case', [
    dict(args=['HALVORIC.CNF'], report=' Error:  Invalid command parameters\n',
         line='halvoric: CONFIG_FILE and PCBOARD_DIR, or -D DROP_FILE, are needed (halvoric --help shows the usage)'),
    dict(args=['NOPE.CNF', '.', 'LOCAL'], report=' Runtime error: 2 PC=',
         line="halvoric: cannot open NOPE.CNF in {board}: No such file or directory"
              " (is the door's directory the current directory?)"),
    dict(args=['NOPE.CNF', 'nodes/1'], report=" Error: [10,000] Can't open: NOPE.CNF\n",
         line="halvoric: cannot open NOPE.CNF in {board}: No such file or directory"
              " (is the door's directory the current directory?)"),
    dict(args=['HALVORIC.CNF', '/nonexistent/Dir'], report=" Error: [9,990] Can't open: /NONEXISTENT/DIR\\PCBOARD.SYS\n",
         line="halvoric: cannot open PCBOARD.SYS in /nonexistent/Dir: No such file or directory"
              " (is PCBOARD_DIR, the second word of the command line, PCBoard's directory?)"),
    # A host start: the configuration file named is a directory.
    dict(args=['nodes', '-D', 'DOOR32.SYS'], report=" Error: [10,000] Can't open: nodes\n",
         line='halvoric: cannot open nodes in {board}: Is a directory (that is a directory: name the file)'),
    dict(args=['-D', 'LOOP.A'], report=' Error: Can\'t read the drop file LOOP.A: too many levels of symbolic links\n',
         line='halvoric: cannot read LOOP.A in {board}: Too many levels of symbolic links'),
], ids=['usage', 'local-config', 'remote-config', 'pcboard-dir', 'config-directory', 'drop-file-loop'])
def test_a_refused_start_tells_the_sysop_what_to_do_and_ends_at_once(board, case):
    write_node(board, 1, 2, env=FAST)
    with open(os.path.join(board, 'DOOR32.SYS'), 'wb') as f:
        f.write(DOOR32)
    os.symlink('LOOP.B', os.path.join(board, 'LOOP.A'))
    os.symlink('LOOP.A', os.path.join(board, 'LOOP.B'))
    # The real clock: the fifteen seconds of a console's pause would show.
    started = time.monotonic()
    out = subprocess.run([BIN, *case['args']], cwd=board, env=dict(os.environ, TERM='screen', LANG='C.UTF-8'),
                         stdin=subprocess.DEVNULL, capture_output=True, timeout=60)
    elapsed = time.monotonic() - started
    assert out.returncode == 99
    assert elapsed < 10, elapsed
    err = out.stderr.decode('cp437')
    line = case['line'].format(board=os.path.realpath(board))
    assert case['report'] in err, err
    assert line in err, err
    assert err.index(case['report']) < err.index(line), err
    assert '\r' not in err and '\a' not in err, repr(err)
    assert '$NODE$' not in err, err
    # "$door.err" keeps its two fixed lines per report.
    entry = read_file(os.path.join(board, '$door.err')).decode('cp437')
    assert case['report'].rstrip('\n') in entry, entry
    assert 'halvoric:' not in entry and '$NODE$' not in entry, entry


def test_a_read_only_door_directory_tells_the_sysop_why_a_win_was_not_recorded(tmp_path):
    # The door runs as a user who may not write in its directory (root may
    # write anywhere); the node's directory and the files it appends to are
    # writable, as a sysop sets them up.
    top = tempfile.mkdtemp(prefix='halvoric-ro-')
    try:
        os.chmod(top, 0o755)
        board = make_board(os.path.join(top, 'board'))
        node = write_node(board, 1, 2, env=FAST)
        for name in ('CALLER', 'USERS', '$door.err'):
            with open(os.path.join(board, name), 'ab'):
                pass
            os.chmod(os.path.join(board, name), 0o666)
        for root, dirs, files in os.walk(os.path.join(board, 'nodes')):
            for name in dirs + files:
                os.chown(os.path.join(root, name), 65534, 65534)
        os.chown(os.path.join(board, 'nodes'), 65534, 65534)
        os.chmod(board, 0o555)
        master, slave = os.openpty()

        def session():
            os.setsid()
            fcntl.ioctl(0, termios.TIOCSCTTY, 0)
            os.setgid(65534)
            os.setuid(65534)
        err = open(os.path.join(top, 'stderr'), 'wb')
        proc = subprocess.Popen([BIN, 'HALVORIC.CNF', node], cwd=board, env=dict(os.environ, COMDEV='stdio', **FAST),
                                stdin=slave, stdout=slave, stderr=err, preexec_fn=session)
        os.close(slave)
        err.close()
        caller = Caller(master)
        try:
            seen = play(caller, 'win', timeout=120)
            assert seen['outcome'] == 'win'
            assert proc.wait(timeout=60) == 0
        finally:
            if proc.poll() is None:
                proc.kill()
                proc.wait()
        # The caller hears only that the scores are busy.
        assert 'The top scores are busy' in caller.text, caller.text[-800:]
        assert 'Permission denied' not in caller.text
        assert not os.path.exists(os.path.join(board, 'HALVORIC.SCO'))
        line = ('halvoric: cannot create HALVORIC.SCO.LCK in %s: Permission denied (the user the door runs as may not'
                ' write in that directory: check its owner and permissions)' % os.path.realpath(board))
        logged = read_file(os.path.join(top, 'stderr')).decode('cp437')
        assert line + '\n' in logged, logged
        entry = read_file(os.path.join(board, '$door.err')).decode('cp437')
        assert ' ' + line + '\r\n' in entry, entry
        assert re.search(r'\(1\) \S.* in Halvoric', entry), entry
    finally:
        os.chmod(os.path.join(top, 'board'), 0o755)
        shutil.rmtree(top, ignore_errors=True)
