# SPDX-License-Identifier: MIT
"""The sysop's screen in tmux: the caller window above the two status rows,
in colour, and the sysop's keys, on a LOCAL run and with a caller on a pty."""
import os
import struct
import subprocess
import time

import pyte
import pytest

from doorlib import (BIN, Caller, caller_log_lines, faketime_env, read_file, users_record,
                     write_node)

FAST = dict(faketime_env(rate=10), TERM='screen', LANG='C.UTF-8')


class Tmux:
    def __init__(self, name, conf):
        self.sock = 'halvoric-e2e-%d-%s' % (os.getpid(), name)
        # No tmux status bar: the pane is the whole 25-row screen.
        with open(conf, 'w') as f:
            f.write('set -g status off\nset -g remain-on-exit on\n')
        self.conf = conf

    def run(self, *words):
        return subprocess.run(['tmux', '-u', '-f', self.conf, '-L', self.sock, *words],
                              capture_output=True, text=True)

    def start(self, cwd, command, env):
        words = ['new-session', '-d', '-s', 'door', '-x', '80', '-y', '25', '-c', cwd]
        for key, value in env.items():
            words += ['-e', '%s=%s' % (key, value)]
        out = self.run(*words, command)
        assert out.returncode == 0, out.stderr

    def keys(self, *keys):
        self.run('send-keys', '-t', 'door', *keys)

    def screen(self):
        """The pane as a pyte screen, colours included."""
        text = self.run('capture-pane', '-p', '-e', '-t', 'door').stdout
        screen = pyte.Screen(80, 25)
        pyte.Stream(screen).feed(text.rstrip('\n').replace('\n', '\r\n'))
        return screen

    def wait_for(self, text, row=None, timeout=20):
        end = time.monotonic() + timeout
        while True:
            screen = self.screen()
            rows = screen.display if row is None else [screen.display[row]]
            if any(text in line for line in rows):
                return screen
            if time.monotonic() > end:
                raise AssertionError('%r not on the sysop screen:\n%s' % (text, '\n'.join(screen.display)))
            time.sleep(0.1)

    def wait_until(self, check, what, timeout=20):
        """The screen once check(screen) holds."""
        end = time.monotonic() + timeout
        while True:
            screen = self.screen()
            if check(screen):
                return screen
            if time.monotonic() > end:
                raise AssertionError('%s never on the sysop screen:\n%s' % (what, '\n'.join(screen.display)))
            time.sleep(0.1)

    def kill(self):
        self.run('kill-server')


@pytest.fixture
def tmux(request, tmp_path):
    t = Tmux(request.node.name[-20:].replace('[', '_').replace(']', '_'), str(tmp_path / 'tmux.conf'))
    yield t
    t.kill()


def status_rows_in_reverse(screen):
    """Rows 24 and 25 are black on light grey across the screen."""
    for row in (23, 24):
        cells = [screen.buffer[row][x] for x in range(80)]
        assert all(c.bg in ('white', 'lightgray') and c.fg == 'black' for c in cells[1:60]), \
            [(c.data, c.fg, c.bg) for c in cells[:10]]


def title_in_colour(screen):
    """The game's title box is in the caller window, its title in yellow."""
    title = next(r for r, line in enumerate(screen.display) if 'The Morrowfen! BBS' in line)
    first = screen.display[title].index('T')
    assert screen.buffer[title][first].fg in ('brown', 'yellow')       # @X0E: yellow
    assert '\u2554' in screen.display[title + 2]                        # the title box, CP437 201
    assert title < 23


def colour_of(screen, text):
    """The foreground colour of the last place `text` shows on the screen."""
    for row in range(22, -1, -1):
        at = screen.display[row].rfind(text)
        if at >= 0:
            return screen.buffer[row][at].fg
    raise AssertionError('%r not on the sysop screen' % text)


def exit_flag(screen):
    """The sysop's next/exit flag on status page 0: column 73 of row 24."""
    return screen.display[23][72]


def wait_exit(done, caller=None):
    end = time.monotonic() + 20
    while not os.path.exists(done) and time.monotonic() < end:
        if caller:
            caller.pump(0.1)
        else:
            time.sleep(0.1)
    return read_file(done).strip()


def test_local_run_shows_the_status_line_and_pages(board, tmux):
    done = os.path.join(board, 'exit-code')
    tmux.start(board, '%s HALVORIC.CNF . LOCAL; echo $? > %s' % (BIN, done), FAST)
    screen = tmux.wait_for('Do You Need Instructions?')
    title_in_colour(screen)
    assert '(Local) SYSOP - MORROWFEN' in screen.display[23]
    tmux.wait_for('Halvoric v2.1a', row=23)      # the door's name, from the first idle redraw on
    status_rows_in_reverse(screen)

    tmux.keys('Home')
    tmux.wait_for('Alt-  N=Next  X=Exit', row=23)
    tmux.wait_for('F2=Lkout F3=Print F4=Page F5=DOS', row=24)
    tmux.keys('PPage')
    screen = tmux.wait_for(' Areas: ', row=24)
    assert screen.display[23].strip() == 'M', screen.display[23]     # no areas on this board
    tmux.keys('NPage')
    tmux.wait_for('P/W: ************', row=23)
    tmux.keys('M-x')
    screen = tmux.wait_for('(Home)=Help', row=24)
    assert exit_flag(screen) == 'X', screen.display[23]

    tmux.keys('F10')
    tmux.wait_for('Sysop CHAT active at')
    tmux.keys('h', 'i', '!')
    screen = tmux.wait_for('hi!')
    assert colour_of(screen, 'hi!') in ('green', 'lightgreen')       # the sysop types in green
    tmux.keys('Escape')
    tmux.wait_for('Sysop CHAT ended at')
    tmux.keys('F8')                 # the sysop ends the call
    assert wait_exit(done) == b'0'
    assert not os.path.exists(os.path.join(board, 'PCBOARD.SYS'))      # a LOCAL run leaves it alone
    assert not os.path.exists(os.path.join(board, 'ENDPCB'))           # and logs nobody off
    assert users_record(board, 1)[:5] == b'SYSOP'


def test_remote_caller_with_the_sysop_watching(board, tmux):
    node = write_node(board, 1, 2, env=FAST)
    master, slave = os.openpty()
    caller = Caller(master)
    done = os.path.join(board, 'exit-code')
    env = dict(FAST, COMDEV=os.ttyname(slave))
    tmux.start(board, '%s HALVORIC.CNF %s; echo $? > %s' % (BIN, node, done), env)
    try:
        caller.expect(r'Do You Need Instructions\? ')
        screen = tmux.wait_for('Do You Need Instructions?')
        title_in_colour(screen)
        assert '(38400E) ANN SMITH - SPRINGFIELD, IL' in screen.display[23]
        status_rows_in_reverse(screen)
        assert b'\x1b[?1049h' not in caller.raw

        tmux.keys('NPage')              # the caller's details, from her USERS record, after the node mark
        screen = tmux.wait_for('P/W: ************', row=23)
        assert screen.display[23].startswith('  555-0100      /  555-0199'), screen.display[23]
        status_rows_in_reverse(screen)

        tmux.keys('F10')                # chat: the caller in white, the sysop in green
        caller.expect(r'Sysop CHAT active at')
        tmux.wait_for('Sysop CHAT active at')
        caller.send('hello')
        screen = tmux.wait_for('hello')
        assert colour_of(screen, 'hello') == 'white'
        tmux.keys('h', 'i', '!')
        caller.expect(r'hi!')
        screen = tmux.wait_for('hi!')
        assert colour_of(screen, 'hi!') in ('green', 'lightgreen')
        caller.send('\x1b')             # the caller's ESC does not end chat
        caller.send('still')
        tmux.wait_for('still')
        assert 'Sysop CHAT ended' not in caller.text
        tmux.keys('Escape')
        caller.expect(r'Sysop CHAT ended at')

        tmux.keys('Up')                 # five more minutes
        tmux.keys('M-x')                # PCBoard is to end after this caller
        screen = tmux.wait_until(lambda s: exit_flag(s) == 'X', 'the X flag')
        assert '(38400E) ANN SMITH' in screen.display[23]
        caller.send('Y\r')              # the instructions, up to the More prompt
        caller.expect(r'\(65 left\) More: ')
        caller.send('N\r')
        caller.expect(r'Press \(Enter\) to continue:')
        tmux.keys('F2')                 # lock the caller out
        caller.expect(r'Automatic Lock-Out completed!')
        used = int(caller.expect(r'Minutes Used: (\d+)').group(1))
        assert wait_exit(done, caller) == b'0'
    finally:
        os.close(slave)
    record = users_record(board, 2)
    assert record[107] == 0                                            # locked out
    assert record[87:93] == b'261222'                                  # a new day: the count restarts
    assert struct.unpack('<h', record[183:185])[0] == used - 5         # the five minutes are credit
    sys_bytes = read_file(os.path.join(board, node, 'PCBOARD.SYS'))
    assert sys_bytes[8:9] == b'X' and sys_bytes[9:128] == b' ' * 119
    assert os.path.exists(os.path.join(board, node, 'ENDPCB'))        # PCBoard is asked to end
    assert '      Automatic Lock-Out completed!'.ljust(62) in caller_log_lines(board)
