# SPDX-License-Identifier: MIT
"""The example doors (examples/), built out of the tree against an installed
kit alone, started as hosts start a door: a DOOR32.SYS with the caller's
socket, the line on standard input and output, the stand-in host. Each is
played through, hung up on, and its exit code and what it wrote are checked.

The builds come from scripts/build_examples.sh: ORVANE_EXAMPLES names a
directory it filled; without it the script runs here on the door's build."""
import contextlib
import os
import socket
import subprocess
import sys
import threading

import pytest

from doorlib import BIN, SOURCE, TOOL, Caller, read_file
from test_host import call, host_log, start_host

NAME = 'ANN SMITH'


@pytest.fixture(scope='session')
def examples(tmp_path_factory):
    path = os.environ.get('ORVANE_EXAMPLES')
    if not path:
        path = str(tmp_path_factory.mktemp('examples'))
        subprocess.run([os.path.join(SOURCE, 'scripts', 'build_examples.sh'), os.path.dirname(BIN), path],
                       check=True, stdout=subprocess.DEVNULL)
    return path


def program(examples, name, how='cmake'):
    return os.path.join(examples, 'cmake', name, name) if how == 'cmake' else os.path.join(examples, 'pkg-config', name)


def door32(handle, real=NAME, alias='', minutes=45, emulation=1, node=1):
    """DOOR32.SYS line by line: comm type 2 (a socket), the handle, speed,
    the host, the user record, real name, alias, security, minutes left,
    emulation (1 ANSI), node."""
    lines = [2, handle, 38400, 'Test Host 1.0', 7, real, alias, 50, minutes, emulation, node]
    return ''.join('%s\r\n' % line for line in lines).encode('cp437')


def settings(second='', *lines):
    """A configuration file: eight fixed lines (the first the kit's serial
    driver, left to its default; the second the door's), then settings."""
    fixed = ['', second] + [''] * 6
    return ('\r\n'.join(fixed + list(lines)) + '\r\n').encode('cp437')


class Door:
    """A door started in `where` with the caller's line on a socket: on a
    descriptor named in DOOR32.SYS (-H), or as its standard I/O (--stdio)."""

    def __init__(self, exe, where, io='socket', drop=None, extra=(), **drop_fields):
        ours, theirs = socket.socketpair()
        fd = theirs.fileno() if io == 'socket' else 0
        with open(os.path.join(where, 'DOOR32.SYS'), 'wb') as f:
            f.write(drop or door32(fd, **drop_fields))
        log = open(os.path.join(os.path.dirname(where), os.path.basename(where) + '.err'), 'ab')
        words = [exe, *extra, '-D', 'DOOR32.SYS']
        if io == 'socket':
            self.proc = subprocess.Popen(words + ['-H', str(fd)], cwd=where, pass_fds=(fd,),
                                         stdin=subprocess.DEVNULL, stdout=log, stderr=log, start_new_session=True)
        else:
            self.proc = subprocess.Popen(words + ['--stdio'], cwd=where, stdin=theirs, stdout=theirs, stderr=log,
                                         start_new_session=True)
        theirs.close()
        log.close()
        self.caller = Caller(ours.fileno(), sock=ours)

    def hang_up(self):
        self.caller.close()
        return self.proc.wait(timeout=30)

    def finish(self):
        assert self.caller.wait_eof(), self.caller.text[-800:]
        return self.proc.wait(timeout=30)

    def kill(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()


@pytest.fixture
def doors():
    started = []
    yield started
    for door in started:
        door.kill()


@pytest.mark.parametrize('how', ['cmake', 'pkg-config'])
@pytest.mark.parametrize('name,greeting', [('hello', r'Hello, ANN! You have \d+ minutes left'),
                                           ('oneliners', r'Welcome to the wall, ANN')])
def test_in_an_empty_directory_with_a_door32_sys_each_greets_and_exits_0_on_hang_up(
        examples, tmp_path, doors, name, greeting, how):
    where = tmp_path / 'node'
    where.mkdir()
    door = Door(program(examples, name, how), str(where))
    doors.append(door)
    door.caller.expect(greeting, 30)
    door.caller.expect(r'\(Y/N\) ', 30)
    assert door.hang_up() == 0
    assert sorted(os.listdir(str(where))) == ['DOOR32.SYS']


@pytest.mark.parametrize('io', ['socket', 'stdio'])
def test_hello_shows_the_ansi_screen_asks_and_logs_the_answer(examples, tmp_path, doors, io):
    where = tmp_path / 'node'
    where.mkdir()
    for screen in ('HELLO', 'HELLOG'):
        (where / screen).write_bytes(read_file(os.path.join(SOURCE, 'examples', 'hello', screen)))
    (where / 'HELLO.CFG').write_bytes(settings('', 'CALLER_LOG=CALLER'))
    (where / 'CALLER').write_bytes(b'')
    door = Door(program(examples, 'hello'), str(where), io=io, minutes=37)
    doors.append(door)
    door.caller.expect(r'Hello, ANN! You have 3[67] minutes left\.')
    door.caller.expect(r'This is HELLOG, the ANSI screen\.')
    # Bright white on blue, from the file's @X1F.
    assert b'\x1b[0;1;44mWelcome' in bytes(door.caller.raw)
    door.caller.expect(r'Did you enjoy this door\? \(Y/N\) ')
    door.caller.send('x')     # not one of the choices: nothing happens
    door.caller.send('y')
    door.caller.expect(r'Y\r\nGlad to hear it\.')
    assert door.finish() == 0
    log = read_file(str(where / 'CALLER')).decode('cp437')
    assert '      Hello: enjoyed the door' in log, log
    assert 'Carrier Lost' not in log, log


def test_hello_without_ansi_shows_the_plain_screen(examples, tmp_path, doors):
    where = tmp_path / 'node'
    where.mkdir()
    for screen in ('HELLO', 'HELLOG'):
        (where / screen).write_bytes(read_file(os.path.join(SOURCE, 'examples', 'hello', screen)))
    door = Door(program(examples, 'hello'), str(where), emulation=0)
    doors.append(door)
    door.caller.expect(r'This is HELLO, the screen for callers without ANSI\.')
    door.caller.expect(r'\(Y/N\) ')
    door.caller.send('N')
    door.caller.expect('Sorry to hear that')
    assert door.finish() == 0
    # No colour: the clear screen, sent to every caller, is the one sequence.
    assert bytes(door.caller.raw).count(b'\x1b') == 1 and bytes(door.caller.raw).startswith(b'\x1b[2J')


def test_hello_under_the_stand_in_host(examples, board, tmp_path):
    with hosted(board, tmp_path, program(examples, 'hello', 'pkg-config'), '--io', 'socket') as caller:
        caller.expect(r'Hello, ANN!')
        caller.expect(r'\(Y/N\) ')
        caller.send('Y')
        caller.expect('Glad to hear it')
        assert caller.wait_eof()
        line = host_log(board, 1)[0]
        assert 'node 1 ANN SMITH (record 2)' in line and 'exit 0' in line, line
        log = read_file(os.path.join(board, 'CALLER')).decode('cp437')
        assert 'Hello: enjoyed the door' in log, log


@contextlib.contextmanager
def hosted(board, tmp_path, door, *options):
    """The stand-in host running the door on DOOR32.SYS hand-overs, and a
    caller who has called it and been given a node."""
    host = start_host(board, tmp_path, '--door', door, '--dropfile', 'door32', *options)
    try:
        yield call(host.port, '')[0]
    finally:
        host.terminate()
        host.wait(timeout=30)


def wall_line(name, text):
    return name.ljust(25).encode('cp437') + text.encode('cp437') + b'\r\n'


def add_a_line_on(caller, text, enter='\r'):
    caller.expect(r'Add a line to the wall\? \(Y/N\) ')
    caller.send('Y')
    caller.expect(r'Your line: ')
    caller.send(text + enter)


def test_oneliners_keeps_the_callers_text_as_text(examples, tmp_path, doors):
    where = tmp_path / 'node'
    where.mkdir()
    old = [wall_line('CAROL WHITE', 'line %d of the wall' % n) for n in range(1, 13)]
    (where / 'ONELINER.TXT').write_bytes(b''.join(old))
    door = Door(program(examples, 'oneliners'), str(where), real='', alias='Grim Reaper')
    doors.append(door)
    # The last ten of the wall, oldest first.
    door.caller.expect(r'CAROL WHITE: line 3 of the wall')
    assert 'line 2 of the wall' not in door.caller.text
    door.caller.expect(r'CAROL WHITE: line 12 of the wall')
    add_a_line_on(door.caller, '@X4F@USER@ $RED$ @CLS@ 100%')
    door.caller.expect(r'Grim Reaper: @X4F@USER@ \$RED\$ @CLS@ 100%')
    assert door.finish() == 0
    assert read_file(str(where / 'ONELINER.TXT')) == b''.join(old) + wall_line('Grim Reaper', '@X4F@USER@ $RED$ @CLS@ 100%')


def test_oneliners_a_caller_who_hangs_up_at_the_line_changes_nothing(examples, tmp_path, doors):
    where = tmp_path / 'node'
    where.mkdir()
    (where / 'ONELINER.TXT').write_bytes(wall_line('CAROL WHITE', 'first'))
    door = Door(program(examples, 'oneliners'), str(where))
    doors.append(door)
    add_a_line_on(door.caller, 'half a li', enter='')
    assert door.hang_up() == 0
    assert sorted(os.listdir(str(where))) == ['DOOR32.SYS', 'ONELINER.TXT']
    assert read_file(str(where / 'ONELINER.TXT')) == wall_line('CAROL WHITE', 'first')


def test_oneliners_nodes_adding_at_once_lose_no_line(examples, tmp_path, doors):
    shared = tmp_path / 'WALL.TXT'
    nodes = []
    for node in range(1, 5):
        where = tmp_path / ('node%d' % node)
        where.mkdir()
        (where / 'ONELINER.CFG').write_bytes(settings(str(shared)))
        door = Door(program(examples, 'oneliners'), str(where), real='CALLER %d' % node, node=node)
        doors.append(door)
        nodes.append(door)
    for number, door in enumerate(nodes):
        add_a_line_on(door.caller, 'from node %d' % number, enter='')
    # Every Enter at the same moment.
    threads = [threading.Thread(target=door.caller.send, args=('\r',)) for door in nodes]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    assert [door.finish() for door in nodes] == [0] * len(nodes)
    lines = read_file(str(shared)).split(b'\r\n')
    assert sorted(lines[:-1]) == sorted(wall_line('CALLER %d' % (n + 1), 'from node %d' % n)[:-2]
                                        for n in range(len(nodes)))
    assert lines[-1] == b''
    assert not os.path.exists(str(tmp_path / 'node1' / 'ONELINER.TXT'))


def test_oneliners_under_the_stand_in_host(examples, board, tmp_path):
    with open(os.path.join(board, 'ONELINER.CFG'), 'wb') as f:
        f.write(settings('WALL'))
    with hosted(board, tmp_path, program(examples, 'oneliners'), '--config', 'ONELINER.CFG',
                '--io', 'stdio') as caller:
        caller.expect(r'Welcome to the wall, ANN')
        add_a_line_on(caller, 'hello from the host')
        caller.expect(r'ANN SMITH: hello from the host')
        assert caller.wait_eof()
        line = host_log(board, 1)[0]
        assert 'exit 0' in line, line
        assert read_file(os.path.join(board, 'WALL')) == wall_line('ANN SMITH', 'hello from the host')
