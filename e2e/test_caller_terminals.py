# SPDX-License-Identifier: MIT
"""Callers with today's terminals, over a real telnet exchange: the
character set taken from the terminal type or the cursor probe, UTF-8 on the
way out, and clear screens that leave the cursor at the top left."""
import codecs
import os
import re
import socket
import subprocess
import time

import pyte
import pytest

from doorlib import BIN, ROLL, Caller, faketime_env, make_board, play, read_file, write_node

FAST = faketime_env(rate=10)
IAC, DONT, DO, WONT, WILL, SB, SE = 255, 254, 253, 252, 251, 250, 240
TTYPE, NAWS = 24, 31
PROBE = b'\x1b[6n'


class HomingCheck(pyte.Screen):
    """A screen that, like an xterm, clears without homing on ESC [2J, and
    notes where the cursor stands when each new screen's first text or line
    end comes."""

    def __init__(self, columns, lines):
        super().__init__(columns, lines)
        self.after_clear = False
        self.screen_starts = []     # (row, column) of each

    def _note_start(self):
        if self.after_clear:
            self.after_clear = False
            self.screen_starts.append((self.cursor.y, self.cursor.x))

    def erase_in_display(self, how=0, *args, **kwargs):
        super().erase_in_display(how, *args, **kwargs)
        if how == 2:
            self.after_clear = True

    def draw(self, data):
        self._note_start()
        super().draw(data)

    def linefeed(self):
        self._note_start()
        super().linefeed()

    def carriage_return(self):
        self._note_start()
        super().carriage_return()


class Terminal(Caller):
    """A telnet client with a terminal behind it: it names its type when
    asked (or refuses), tells its window size, answers the cursor probe with
    the column its character set gives, and reads in that character set."""

    def __init__(self, sock, ttype=None, window=None, probe_columns=None, encoding='cp437'):
        super().__init__(sock.fileno(), sock=sock, telnet=True)
        self.ttype = ttype
        self.window = window
        self.probe_columns = probe_columns
        self.decoder = codecs.getincrementaldecoder(encoding)(errors='replace')
        self.screen = HomingCheck(80, 25)
        self.stream = pyte.Stream(self.screen)
        self.sb = bytearray()
        self.probes = []            # when each probe arrived (monotonic seconds)
        self.after_probe = None     # when the first data after a probe arrived

    def _reply(self, *data):
        self.sock.sendall(bytes(data))

    def _negotiate(self, command, option):
        if command == WILL:
            self._reply(IAC, DO if option in (0, 1, 3) else DONT, option)
        elif command == DO:
            if option in (0, 3):
                self._reply(IAC, WILL, option)
            elif option == TTYPE:
                self._reply(IAC, WILL if self.ttype else WONT, TTYPE)
            elif option == NAWS and self.window:
                columns, rows = self.window
                self._reply(IAC, WILL, NAWS, IAC, SB, NAWS, columns >> 8, columns & 255,
                            rows >> 8, rows & 255, IAC, SE)
            else:
                self._reply(IAC, WONT, option)

    def _filter_telnet(self, data):
        out = bytearray()
        for b in data:
            if self._tn == 0:
                if b == IAC:
                    self._tn = 1
                else:
                    out.append(b)
            elif self._tn == 1:
                if b == IAC:
                    out.append(b)
                    self._tn = 0
                elif b in (WILL, WONT, DO, DONT):
                    self._tn_cmd = b
                    self._tn = 2
                elif b == SB:
                    self.sb.clear()
                    self._tn = 3
                else:
                    self._tn = 0
            elif self._tn == 2:
                self._negotiate(self._tn_cmd, b)
                self._tn = 0
            elif self._tn == 3:
                if b == IAC:
                    self._tn = 4
                else:
                    self.sb.append(b)
            else:
                if b == SE and self.sb[:2] == bytes([TTYPE, 1]):
                    self.sock.sendall(bytes([IAC, SB, TTYPE, 0]) + self.ttype.encode() + bytes([IAC, SE]))
                self._tn = 0 if b == SE else 3
        return bytes(out)

    def _arrived(self, data):
        now = time.monotonic()
        if self.probes and self.after_probe is None and PROBE not in data:
            self.after_probe = now
        if PROBE in data:
            self.probes.append(now)
            if self.probe_columns:
                # The probe starts at column 1 of row 7 here.
                self.sock.sendall(b'\x1b[7;%dR' % (1 + self.probe_columns))


def start_door(board, procs, clock=FAST, args=(), **terminal):
    node = write_node(board, 1, 2, env=clock)
    door_end, caller_end = socket.socketpair()
    env = dict(os.environ, **clock)
    env['COMDEV'] = 'telnet:%d' % door_end.fileno()
    log = open(os.path.join(board, 'door.log'), 'ab')
    proc = subprocess.Popen([BIN, *args, 'HALVORIC.CNF', node], cwd=board, env=env,
                            pass_fds=[door_end.fileno()], stdin=subprocess.DEVNULL,
                            stdout=log, stderr=log, start_new_session=True)
    log.close()
    door_end.close()
    procs.append(proc)
    return node, proc, Terminal(caller_end, **terminal)


TOP = '\u2554' + '\u2550' * 40 + '\u2557'
BOTTOM = '\u255a' + '\u2550' * 40 + '\u255d'


def title_box(caller):
    """The title box as the caller's screen shows it; the question after it
    is left for the game to be played."""
    caller.pos = caller.expect(r'Do You Need Instructions\? ').start()
    lines = [line.strip() for line in caller.screen_lines()]
    top = lines.index(TOP)
    bottom = lines.index(BOTTOM)
    return lines[top:bottom + 1]


def test_an_xterm_gets_the_title_box_in_utf8_and_plays_as_ever(board, procs):
    node, proc, caller = start_door(board, procs, ttype='xterm-256color', window=(80, 25),
                                    encoding='utf-8')
    box = title_box(caller)
    assert len(box) == 8
    assert all(line.startswith('\u2551') and line.endswith('\u2551') for line in box[1:-1])
    assert '\u2551             Halvoric v.2.1a            \u2551' in box
    assert b'\xe2\x95\x94' + b'\xe2\x95\x90' * 40 + b'\xe2\x95\x97' in caller.raw
    assert PROBE not in caller.raw          # the terminal type told: no probe
    seen = play(caller, 'lose')
    assert seen['outcome'] == 'loss' and seen['rounds'] == 10
    assert caller.wait_eof()
    assert proc.wait(timeout=20) == 0
    caller.raw.decode('utf-8')              # strict: every byte from 128 up came as UTF-8
    assert caller.screen.screen_starts and set(caller.screen.screen_starts) == {(0, 0)}, \
        caller.screen.screen_starts


def test_an_ansi_terminal_gets_the_cp437_bytes_of_today(board, procs):
    node, proc, caller = start_door(board, procs, ttype='ANSI')
    box = title_box(caller)
    assert len(box) == 8
    assert b'\xc9' + b'\xcd' * 40 + b'\xbb' in caller.raw
    assert b'\xe2\x95' not in caller.raw and PROBE not in caller.raw
    seen = play(caller, 'lose')
    assert seen['outcome'] == 'loss' and seen['rounds'] == 10
    assert proc.wait(timeout=20) == 0
    assert caller.screen.screen_starts and set(caller.screen.screen_starts) == {(0, 0)}, \
        caller.screen.screen_starts


@pytest.mark.parametrize('columns,encoding', [(1, 'utf-8'), (3, 'cp437')])
def test_the_cursor_probe_tells_the_character_set(board, procs, columns, encoding):
    node, proc, caller = start_door(board, procs, probe_columns=columns, encoding=encoding)
    box = title_box(caller)
    assert len(caller.probes) == 1
    assert len(box) == 8
    assert (b'\xe2\x95\x94' in caller.raw) == (encoding == 'utf-8')
    assert (b'\xc9\xcd' in caller.raw) == (encoding == 'cp437')
    # The probe drew nothing that stays, and its answer was no key: the
    # first answer the game gets is the caller's own.
    assert '\u256c' not in ''.join(caller.screen_lines()) and '\u0393' not in ''.join(caller.screen_lines())
    seen = play(caller, 'lose')
    assert seen['outcome'] == 'loss' and seen['rounds'] == 10
    assert proc.wait(timeout=20) == 0
    assert '[7;' not in caller.text         # never echoed as typed keys


def test_a_terminal_that_never_answers_plays_on_as_cp437_within_half_a_second(board, procs):
    real_clock = {'TZ': 'UTC'}
    node, proc, caller = start_door(board, procs, clock=real_clock)
    title_box(caller)
    assert len(caller.probes) == 1
    assert 0.3 <= caller.after_probe - caller.probes[0] <= 1.0, caller.after_probe - caller.probes[0]
    assert b'\xc9\xcd' in caller.raw and b'\xe2\x95\x94' not in caller.raw
    # It plays on: the first roll and its question, in CP437.
    caller.send('N\r')
    caller.expect(ROLL, 30)
    caller.close()
    assert proc.wait(timeout=20) == 0


@pytest.mark.parametrize('args,setting,ttype,utf8', [
    (('--charset', 'utf8'), None, 'ANSI', True),
    ((), b'CHARSET=utf8', 'ANSI', True),                       # a settings line holds in a PCBoard start too
    (('--charset=cp437',), b'CHARSET=utf8', 'xterm', False),   # the command line wins
])
def test_a_forced_character_set_asks_nothing(board, procs, args, setting, ttype, utf8):
    if setting:
        with open(os.path.join(board, 'HALVORIC.CNF'), 'ab') as f:
            f.write(setting + b'\r\n')
    node, proc, caller = start_door(board, procs, args=args, ttype=ttype, encoding='utf-8' if utf8 else 'cp437')
    assert len(title_box(caller)) == 8
    assert PROBE not in caller.raw
    assert (b'\xe2\x95\x94' in caller.raw) == utf8 and (b'\xc9\xcd' in caller.raw) == (not utf8)
    caller.close()
    assert proc.wait(timeout=20) == 0


def normalised(data):
    """What two games with other dice and other clocks still share: a number
    and the blanks that pad it to its column count as one mark, so that a
    score of another length does not show as a difference."""
    return re.sub(rb'[0-9 ]*[0-9][0-9 ]*', b'0', data)


def test_a_utf8_callers_game_leaves_the_files_a_cp437_callers_does(tmp_path, procs):
    files = {}
    for ttype, encoding in (('xterm', 'utf-8'), ('ANSI', 'cp437')):
        board = str(tmp_path / ttype)
        make_board(board)
        node, proc, caller = start_door(board, procs, ttype=ttype, encoding=encoding)
        seen = play(caller, 'win', timeout=120)
        assert seen['outcome'] == 'win', seen
        assert proc.wait(timeout=30) == 0
        files[ttype] = {name: read_file(os.path.join(board, name))
                        for name in ('HALVORIC.SCO', 'TOPSCORE.TXT', 'TOPSCORE.ANS', 'TOPSCORE.PCB',
                                     'CALLER', os.path.join(node, 'PCBOARD.SYS'))}
        files[ttype]['USERS'] = read_file(os.path.join(board, 'USERS'))
    utf8, cp437 = files['xterm'], files['ANSI']
    for run in (utf8, cp437):    # PCBOARD.SYS 109-110: minutes left, a binary count of the clock's
        sys_name = os.path.join(node, 'PCBOARD.SYS')
        run[sys_name] = run[sys_name][:109] + run[sys_name][111:]
    for name in utf8:
        if name != 'USERS':
            assert normalised(utf8[name]) == normalised(cp437[name]), name
    assert b'\xe2\x95' not in b''.join(utf8.values())   # the bulletins stay CP437
    assert b'\xc4' * 78 in utf8['TOPSCORE.TXT']
    # The USERS file: the other records as they were, the caller's the same
    # but for its counters and times.
    assert len(utf8['USERS']) == len(cp437['USERS'])
    assert utf8['USERS'][:400] == cp437['USERS'][:400] and utf8['USERS'][800:] == cp437['USERS'][800:]
    assert utf8['USERS'][400:400 + 87] == cp437['USERS'][400:400 + 87]
