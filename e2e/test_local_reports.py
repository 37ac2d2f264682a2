"""What is meant for the sysop reaches the sysop and never the caller: the
file layer's reports and trace lines, the fatal report, the usage text. On
the console when one is drawn, on standard error (the host's log) without
one, and the last fatal report still readable once the screen is given back."""
import os
import pty
import select
import socket
import subprocess

import pytest

from doorlib import BIN, faketime_env, read_file, start_door_pty, write_node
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
