# SPDX-License-Identifier: MIT
"""Driving the real door as a caller and as PCBoard would: boards made from
sample/, node files written by pcboard_files, the caller's side of a pty or
a telnet socket with a screen model, and a player for whole games."""
import codecs
import fcntl
import glob
import os
import re
import select
import shutil
import socket
import subprocess
import termios
import time

import pyte

SOURCE = os.environ.get('HALVORIC_SOURCE') or os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BIN = os.path.abspath(os.environ.get('HALVORIC_BIN') or os.path.join(SOURCE, 'build', 'halvoric'))


def find_tool():
    if os.environ.get('HALVORIC_TOOL'):
        return os.path.abspath(os.environ['HALVORIC_TOOL'])
    base = os.path.dirname(BIN)
    for path in (os.path.join(base, 'tools', 'pcboard_files'), os.path.join(base, 'pcboard_files')):
        if os.path.exists(path):
            return path
    return None


TOOL = find_tool()
FAKETIME_LIB = next(iter(glob.glob('/usr/lib/*/faketime/libfaketime.so.1')), None)
START = '2026-12-22 10:00:00'

ANSI = re.compile(r'\x1b\[[0-9;?]*[A-Za-z]')


def faketime_env(rate=10, start=START):
    """The door's clock starts at `start` (local time = UTC) and runs `rate`
    times as fast, so a game's pauses and a time limit pass in seconds."""
    return {'LD_PRELOAD': FAKETIME_LIB, 'FAKETIME': '@%s x%s' % (start, rate),
            'FAKETIME_NO_CACHE': '1', 'TZ': 'UTC'}


# ---------------------------------------------------------------- the board

def make_board(path):
    shutil.copytree(os.path.join(SOURCE, 'sample'), path)
    return path


def tool(*words, env=None, cwd=None):
    out = subprocess.run([TOOL, *map(str, words)], capture_output=True, text=True, env=env, cwd=cwd)
    assert out.returncode == 0, out.stderr
    return out.stdout.strip()


def write_node(board, node, record, env=None, **options):
    """nodes/N/PCBOARD.SYS (and PCBOARD.DAT) for USERS record `record`,
    written under the door's clock so the logon minute matches it."""
    words = ['node', os.path.join('nodes', str(node)), node, 'USERS', record]
    for key, value in options.items():
        words += ['--' + key, value]
    tool(*words, env=dict(os.environ, **(env or {})), cwd=board)
    return os.path.join('nodes', str(node))


def read_file(path):
    with open(path, 'rb') as f:
        return f.read()


def users_record(board, record):
    data = read_file(os.path.join(board, 'USERS'))
    return data[(record - 1) * 400: record * 400]


def caller_log_lines(board):
    data = read_file(os.path.join(board, 'CALLER'))
    assert data == b'' or data.endswith(b'\r\n'), data[-70:]
    lines = data.split(b'\r\n')[:-1]
    for line in lines:
        assert len(line) == 62, line
    return [line.decode('cp437') for line in lines]


# -------------------------------------------------------- the caller's side

class Caller:
    """The caller's end of the line: what arrived (raw, as text without
    colour sequences, and on an 80 x 25 screen) and a way to type."""

    def __init__(self, fd, sock=None, telnet=False):
        self.fd = fd
        self.sock = sock
        self.telnet = telnet
        self.raw = bytearray()
        self.text = ''
        self.pos = 0
        self.eof = False
        self.screen = pyte.Screen(80, 25)
        self.stream = pyte.Stream(self.screen)
        self.decoder = codecs.getincrementaldecoder('cp437')()   # the caller's character set
        self._tn = 0
        self._tn_cmd = 0

    def _filter_telnet(self, data):
        out = bytearray()
        for b in data:
            if self._tn == 0:
                if b == 255:
                    self._tn = 1
                else:
                    out.append(b)
            elif self._tn == 1:
                if b == 255:
                    out.append(b)
                    self._tn = 0
                elif b in (251, 252, 253, 254):
                    self._tn_cmd = b
                    self._tn = 2
                elif b == 250:
                    self._tn = 3
                else:
                    self._tn = 0
            elif self._tn == 2:
                # Agree to what the door offers: DO for WILL, WILL for DO.
                reply = {251: 253, 253: 251}.get(self._tn_cmd)
                if reply and b in (0, 1, 3):
                    self.sock.sendall(bytes([255, reply, b]))
                self._tn = 0
            elif self._tn == 3:
                self._tn = 4 if b == 255 else 3
            else:
                self._tn = 0 if b == 240 else 3
        return bytes(out)

    def _read(self, timeout):
        if self.eof:
            return False
        ready, _, _ = select.select([self.fd], [], [], timeout)
        if not ready:
            return False
        try:
            data = self.sock.recv(65536) if self.sock else os.read(self.fd, 65536)
        except OSError:
            data = b''
        if not data:
            self.eof = True
            return False
        if self.telnet:
            data = self._filter_telnet(data)
        if data:
            self._arrived(data)
        self.raw += data
        decoded = self.decoder.decode(data)
        self.text += ANSI.sub('', decoded)
        self.stream.feed(decoded)
        return True

    def _arrived(self, data):
        """What the caller's terminal does with the bytes before they are shown."""

    def pump(self, seconds=0.0):
        end = time.monotonic() + seconds
        while True:
            left = end - time.monotonic()
            if not self._read(max(0.0, left)) and left <= 0:
                return

    def expect_any(self, patterns, timeout=30):
        """The earliest match of any pattern after what was matched last:
        (index, match). Raises on a time-out or the end of the line."""
        compiled = [re.compile(p, re.S) for p in patterns]
        end = time.monotonic() + timeout
        while True:
            best = None
            for i, pattern in enumerate(compiled):
                m = pattern.search(self.text, self.pos)
                if m and (best is None or m.start() < best[1].start()):
                    best = (i, m)
            if best:
                self.pos = best[1].end()
                return best
            left = end - time.monotonic()
            if self.eof or left <= 0:
                raise AssertionError('none of %r came %s; last text:\n%s' % (
                    patterns, 'before the line closed' if self.eof else 'in time', self.text[-1500:]))
            self._read(min(left, 0.5))

    def expect(self, pattern, timeout=30):
        return self.expect_any([pattern], timeout)[1]

    def send(self, text):
        data = text.encode('cp437')
        if self.telnet:
            data = data.replace(b'\xff', b'\xff\xff').replace(b'\r', b'\r\0')
        if self.sock:
            self.sock.sendall(data)
        else:
            os.write(self.fd, data)

    def wait_eof(self, timeout=30):
        end = time.monotonic() + timeout
        while not self.eof and time.monotonic() < end:
            self._read(0.5)
        return self.eof

    def screen_lines(self):
        return list(self.screen.display)

    def close(self):
        if self.sock:
            self.sock.close()
        else:
            os.close(self.fd)
        self.eof = True


def start_door_pty(board, node_dir, env=None, comdev='stdio', log_name='door.log'):
    """Starts the door with a pty as its line. With COMDEV=stdio the pty is
    its standard input and output and controlling terminal (closing the
    master hangs the caller up); otherwise COMDEV names the pty's slave."""
    master, slave = os.openpty()
    slave_path = os.ttyname(slave)
    full_env = dict(os.environ, **(env or {}))
    full_env['COMDEV'] = slave_path if comdev == 'path' else comdev
    log = open(os.path.join(board, log_name), 'ab')
    if comdev == 'stdio':
        def session():
            os.setsid()
            fcntl.ioctl(0, termios.TIOCSCTTY, 0)
        proc = subprocess.Popen([BIN, 'HALVORIC.CNF', node_dir], cwd=board, env=full_env,
                                stdin=slave, stdout=slave, stderr=log, preexec_fn=session)
        os.close(slave)
    else:
        proc = subprocess.Popen([BIN, 'HALVORIC.CNF', node_dir], cwd=board, env=full_env,
                                stdin=subprocess.DEVNULL, stdout=log, stderr=log, start_new_session=True)
        proc.slave = slave           # kept open by the test, as a modem line stays
    log.close()
    return proc, Caller(master)


def telnet_caller(port, timeout=10):
    sock = socket.create_connection(('127.0.0.1', port), timeout=timeout)
    sock.settimeout(None)
    return Caller(sock.fileno(), sock=sock, telnet=True)


# --------------------------------------------------------------- the game

class Rng:
    """The game's generator: seed * 134775813 + 1, high 16 bits mod n."""

    def __init__(self, seed):
        self.seed = seed & 0xFFFFFFFF

    def below(self, n):
        self.seed = (self.seed * 134775813 + 1) & 0xFFFFFFFF
        return 0 if n == 0 else (self.seed >> 16) % n

    def capped(self, limit, base):
        return min(limit, base + self.below(limit))

    def copy(self):
        return Rng(self.seed)


def simulate(seed, answers, policy=None):
    """A game's visible draws (('death', n) and ('dice', a, b)) for a seed
    and the caller's answers so far. Stops at the caller's next decision
    with the state needed to look ahead, or at the end with the scores;
    with a policy, the policy answers from there on to the end."""
    rng = Rng(seed)
    draws = []
    human = computer = 0
    used = 0
    for rnd in range(1, 11):
        death = rng.capped(12, 2)
        draws.append(('death', death))
        pot, roll = 5, True
        while True:
            if roll:
                d1, d2 = rng.capped(6, 1), rng.capped(6, 1)
                draws.append(('dice', d1, d2))
            roll = True
            if d1 + d2 == death:
                break
            if used < len(answers):
                answer = answers[used]
                used += 1
            else:
                state = {'rng': rng, 'death': death, 'pot': pot, 'human': human,
                         'computer': computer, 'round': rnd}
                if policy is None:
                    return draws, state
                answer = policy(state)
            if answer == 'N':
                human += pot
                break
            if answer == 'R':
                roll = False
                continue
            pot += 5
        death = rng.capped(12, 2)
        draws.append(('death', death))
        pot, roll, roll_number = 5, True, 1
        while True:
            if roll:
                d1, d2 = rng.capped(6, 1), rng.capped(6, 1)
                draws.append(('dice', d1, d2))
                if roll_number % 13 == 0:
                    roll = False
                    continue
            roll = True
            if d1 + d2 == death:
                break
            if computer + pot >= human + 15 and rng.capped(100, 1) > 50:
                computer += pot
                break
            pot += 5
            roll_number += 1
    return draws, {'done': True, 'human': human, 'computer': computer}


def seed_candidates(start=START, minutes=3):
    hour, minute = int(start[11:13]), int(start[14:16])
    for m in range(minute, minute + minutes):
        low = hour * 256 + m
        for second in range(60):
            for hundredths in range(100):
                yield ((second * 256 + hundredths) << 16) | low


class Oracle:
    """Finds the seed from what the caller has seen, then banks each half
    on the roll before the one that would die."""

    def __init__(self, start=START):
        self.candidates = list(seed_candidates(start))
        self.answers = []
        self.draws = []

    def observe(self, draw):
        self.draws.append(draw)
        n = len(self.draws)
        self.candidates = [s for s in self.candidates
                           if simulate(s, self.answers)[0][:n] == self.draws]
        assert self.candidates, 'no seed taken from the start time explains %r' % self.draws

    @staticmethod
    def greedy(state):
        ahead = state['rng'].copy()
        dies = ahead.capped(6, 1) + ahead.capped(6, 1) == state['death']
        return 'N' if dies or state['pot'] >= 150 else 'Y'

    def decide(self, pot):
        """Once the seed is known: bank or roll on, whichever ends the game
        with the larger margin when every later half banks greedily."""
        answer = 'Y'
        if len(self.candidates) == 1:
            def margin(option):
                _, end = simulate(self.candidates[0], self.answers + [option], self.greedy)
                return end['human'] - end['computer']
            answer = max(('N', 'Y'), key=margin)
        self.answers.append(answer)
        return answer


BOX = (r'Human Score\s*: (-?\d+)\s+Death Number\s*: (\d+).*?Computer Score : (-?\d+)\s+'
       r'Current Round : (\d+).*?It Is Current The (TOP|BOTTOM) Of The Round\.')
ROLL = r'\[\s*(\d+)\] Score:\s+(\d+)\s+(\d+) \+\s*(\d+) = (\d+)\s+Continue\? <Y/n/r> '
PRESS = r'Press \(Enter\) to continue:'
MORE = r'More: \(Enter\) or \(Y\)es, \(N\)o, \(NS\)non-stop\?'
HUMAN_BANK = r'Your New Score Is (\d+)\.'
COMPUTER_BANK = r"The Computer's New Score Is (\d+)\."
WIN = r"Well, You've Beaten The Computer!"
LOSS = r'Well, The Computer Has Beaten You Butt!'
RETURN = r'Now Returning To (.*?) \.\.\.'


def play(caller, strategy, instructions='N', redraw_once=False, timeout=60):
    """Plays a whole game from the instructions question on. `strategy` is
    'lose' (always roll on, so the caller scores nothing and cannot win) or
    'win' (the oracle). Returns what was seen."""
    seen = {'human': 0, 'computer': 0, 'rounds': 0, 'outcome': None, 'redraw_checked': False}
    oracle = Oracle() if strategy == 'win' else None
    caller.expect(r'Do You Need Instructions\? ', timeout)
    caller.send(instructions + '\r')
    half = None
    last_roll = None
    pending_redraw = None
    patterns = [BOX, ROLL, PRESS, MORE, HUMAN_BANK, COMPUTER_BANK, WIN, LOSS, RETURN]
    while True:
        i, m = caller.expect_any(patterns, timeout)
        if i == 0:
            key = (int(m.group(4)), m.group(5))
            if key != half:          # a fresh half: its death number was drawn
                half = key
                last_roll = None
                seen['rounds'] = key[0]
                if oracle:
                    oracle.observe(('death', int(m.group(2))))
        elif i == 1:
            roll_number, pot = int(m.group(1)), int(m.group(2))
            dice = (int(m.group(3)), int(m.group(4)))
            fresh = roll_number != last_roll
            if pending_redraw is not None:
                assert (roll_number, pot, dice) == pending_redraw, 'R showed another roll'
                seen['redraw_checked'] = True
                pending_redraw = None
                fresh = False
            last_roll = roll_number
            if fresh and oracle:
                oracle.observe(('dice',) + dice)
            if half[1] != 'TOP':
                continue
            if sum(dice) == int(re.findall(r'Death Number\s*: (\d+)', caller.text)[-1]):
                continue             # dead: no question
            if redraw_once and not seen['redraw_checked'] and pending_redraw is None:
                if oracle:
                    oracle.answers.append('R')
                caller.send('R\r')
                pending_redraw = (roll_number, pot, dice)
                continue
            answer = oracle.decide(pot) if oracle else 'Y'
            caller.send(answer + '\r')
        elif i in (2, 3):
            caller.send('\r')
        elif i == 4:
            seen['human'] = int(m.group(1))
        elif i == 5:
            seen['computer'] = int(m.group(1))
        elif i == 6:
            seen['outcome'] = 'win'
        elif i == 7:
            seen['outcome'] = 'loss'
        else:
            seen['bbs_name'] = m.group(1)
            if oracle:
                seen['seeds'] = oracle.candidates[:3]
                seen['answers'] = ''.join(oracle.answers)
            return seen
