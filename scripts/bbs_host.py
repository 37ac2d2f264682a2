#!/usr/bin/python3
"""A small BBS host that stands in for PCBoard, for trying the door with
real callers over telnet.

Each telnet connection gets a free node. The host asks the caller's name
(Enter alone picks the next of the sample callers in turn; a new name gets
a new USERS record), writes that node's PCBOARD.SYS and PCBOARD.DAT in
nodes/N/ of the board directory, starts the door with the connection
inherited (COMDEV=telnet:FD), waits for it, reads back what it left and
writes one line per call to HOST.LOG. Every node shares the board's USERS
file, caller log, top scores and display files.

    scripts/bbs_host.py --port 2323      then: telnet localhost 2323
"""
import argparse
import datetime
import os
import shutil
import signal
import socket
import subprocess
import sys
import threading
import time

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# Installed (cmake --install), this is <prefix>/bin/halvoric-bbs-host beside
# the door, the sample in <prefix>/share/halvoric/sample, and the board is
# made in the current directory; in the source tree all of it is under build/.
INSTALLED_SAMPLE = os.path.join(TOP, 'share', 'halvoric', 'sample')
if os.path.isdir(INSTALLED_SAMPLE):
    SAMPLE, DOOR, BOARD = INSTALLED_SAMPLE, os.path.join(TOP, 'bin', 'halvoric'), 'bbs-host'
else:
    SAMPLE, DOOR = os.path.join(TOP, 'sample'), os.path.join(TOP, 'build', 'halvoric')
    BOARD = os.path.join(TOP, 'build', 'bbs-host')

IAC, DONT, DO, WONT, WILL, SB, SE = 255, 254, 253, 252, 251, 250, 240
NODE_RECORD = 53          # node status file: one 53-byte record per node
USERS_RECORD = 400
SAMPLE_CALLERS = (2, 3, 4, 5)   # USERS records the sample's guests rotate through


def log(msg):
    print(msg, file=sys.stderr, flush=True)


def read_name(conn, limit=25, timeout=120.0):
    """Reads one line typed in the client's line mode, leaving telnet
    commands out. Returns None when the caller hangs up or stays silent."""
    conn.settimeout(timeout)
    text = bytearray()
    state = 0       # 0 data, 1 after IAC, 2 option byte, 3 in SB, 4 IAC in SB
    try:
        while True:
            chunk = conn.recv(256)
            if not chunk:
                return None
            for b in chunk:
                if state == 1:
                    state = 2 if b in (DO, DONT, WILL, WONT) else 3 if b == SB else 0
                    if b == IAC:
                        text.append(b)
                    continue
                if state == 2:
                    state = 0
                    continue
                if state == 3:
                    state = 4 if b == IAC else 3
                    continue
                if state == 4:
                    state = 0 if b == SE else 3
                    continue
                if b == IAC:
                    state = 1
                elif b in (13, 10):
                    return text.decode('cp437')
                elif b in (8, 127):
                    del text[-1:]
                elif 32 <= b < 127 and len(text) < limit:
                    text.append(b)
    except (socket.timeout, OSError):
        return None
    finally:
        conn.settimeout(None)


class Board:
    def __init__(self, args):
        self.args = args
        self.dir = os.path.abspath(args.board)
        self.lock = threading.Lock()
        self.nodes = {}           # node number -> USERS record on it
        self.next_guest = 0
        self.calls = []           # threads of running calls

    def prepare(self):
        os.makedirs(self.dir, exist_ok=True)
        if os.path.isdir(SAMPLE):
            for name in os.listdir(SAMPLE):
                if not os.path.exists(os.path.join(self.dir, name)):
                    shutil.copy(os.path.join(SAMPLE, name), os.path.join(self.dir, name))

    def tool(self, *words):
        out = subprocess.run([self.args.tool, *words], cwd=self.dir, capture_output=True, text=True)
        if out.returncode != 0:
            raise RuntimeError(out.stderr.strip() or 'pcboard_files failed')
        return out.stdout.strip()

    def take_node(self, record):
        with self.lock:
            for node, on in self.nodes.items():
                if on == record:
                    return None, node
            for node in range(1, self.args.nodes + 1):
                if node not in self.nodes:
                    self.nodes[node] = record
                    return node, None
        return None, None

    def free_node(self, node):
        with self.lock:
            self.nodes.pop(node, None)

    def pick_caller(self, name):
        with self.lock:
            if not name.strip():
                record = SAMPLE_CALLERS[self.next_guest % len(SAMPLE_CALLERS)]
                self.next_guest += 1
                return record
            users = os.path.join(self.dir, 'USERS')
            return int(self.tool('adduser', users, name.strip().upper()))

    def node_status(self, node, status, name=''):
        """Marks the node in the node status file, as PCBoard does, so the
        sysop's node list shows who is where."""
        path = os.path.join(self.dir, 'USERNET.DAT')
        rec = (status + ' ' + '%2d' % node + name.ljust(25)[:25] + ' ' * 24).encode('cp437')
        with self.lock:
            try:
                with open(path, 'r+b' if os.path.exists(path) else 'w+b') as f:
                    f.seek((node - 1) * NODE_RECORD)
                    f.write(rec)
            except OSError as e:
                log('node status: %s' % e)

    def write_host_log(self, line):
        with self.lock:
            with open(os.path.join(self.dir, 'HOST.LOG'), 'a') as f:
                f.write(line + '\n')


def user_name(board, record):
    with open(os.path.join(board.dir, 'USERS'), 'rb') as f:
        f.seek((record - 1) * USERS_RECORD)
        return f.read(25).decode('cp437').rstrip()


def handle_call(board, conn, peer):
    args = board.args
    started = time.time()
    node = None
    try:
        conn.sendall(b'\r\n' + args.greeting.encode('cp437') + b'\r\n\r\n'
                     b'What is your name (Enter for a guest)? ')
        name = read_name(conn)
        if name is None:
            return
        record = board.pick_caller(name)
        node, busy_on = board.take_node(record)
        if node is None:
            conn.sendall(b'\r\nThat caller is already on node %d.\r\n' % busy_on if busy_on
                         else b'\r\nAll nodes are busy. Please call again later.\r\n')
            return
        who = user_name(board, record)
        node_dir = os.path.join('nodes', str(node))
        board.tool('node', node_dir, str(node), 'USERS', str(record),
                   '--graphics', args.graphics, '--minutes', str(args.minutes))
        conn.sendall(('\r\nWelcome, %s. Node %d is yours; starting Halvoric...\r\n'
                      % (who, node)).encode('cp437'))
        board.node_status(node, 'D', who)
        fd = conn.fileno()
        env = dict(os.environ, COMDEV='telnet:%d' % fd)
        with open(os.path.join(board.dir, node_dir, 'door.log'), 'ab') as door_log:
            door = subprocess.Popen([args.door, args.config, node_dir], cwd=board.dir, env=env,
                                    pass_fds=(fd,), stdin=subprocess.DEVNULL,
                                    stdout=door_log, stderr=door_log, start_new_session=True)
            code = door.wait()
        with open(os.path.join(board.dir, node_dir, 'PCBOARD.SYS'), 'rb') as f:
            sys_bytes = f.read()
        # The door blanks offsets 9..127 when it ended the call itself.
        logged_off = len(sys_bytes) >= 128 and sys_bytes[9:128] == b' ' * 119
        how = 'fatal error' if code == 99 else 'logged off by the door' if logged_off else 'returned'
        board.write_host_log('%s node %d %s (record %d) from %s: exit %d, %s, %d s' % (
            datetime.datetime.now().strftime('%Y-%m-%d %H:%M:%S'), node, who, record,
            peer[0], code, how, round(time.time() - started)))
        if not logged_off and code == 0:
            try:
                conn.sendall(('\r\nBack at the board, %s. Goodbye!\r\n' % who).encode('cp437'))
            except OSError:
                pass
    except Exception as e:     # one bad call must not take the host down
        log('call from %s: %s' % (peer[0], e))
    finally:
        if node is not None:
            board.node_status(node, ' ')
            board.free_node(node)
        try:
            conn.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass
        conn.close()


def main(argv=None):
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument('--port', type=int, default=2323, help='TCP port on the loopback address (2323)')
    p.add_argument('--bind', default='127.0.0.1', help='address to listen on (127.0.0.1)')
    p.add_argument('--board', default=BOARD,
                   help='board directory, made from the sample when files are missing (%s)' % BOARD)
    p.add_argument('--door', default=DOOR, help='the door program (%s)' % DOOR)
    p.add_argument('--tool', default=None, help='pcboard_files (default: beside the door, in tools/)')
    p.add_argument('--config', default='HALVORIC.CNF', help="the door's configuration file")
    p.add_argument('--nodes', type=int, default=8, help='number of nodes (8)')
    p.add_argument('--graphics', default='Y', choices=('Y', 'N', '7'), help='graphics mode of every caller (Y)')
    p.add_argument('--minutes', type=int, default=60, help='minutes allowed per call (60)')
    p.add_argument('--greeting', default='Morrowfen Sample BBS', help='first line a caller sees')
    p.add_argument('--ready-file', help='write the port here once listening (for scripts)')
    args = p.parse_args(argv)
    args.door = os.path.abspath(args.door)
    if args.tool is None:
        base = os.path.dirname(args.door)
        for candidate in (os.path.join(base, 'tools', 'pcboard_files'), os.path.join(base, 'pcboard_files')):
            if os.path.exists(candidate):
                args.tool = candidate
                break
        else:
            p.error('pcboard_files not found beside %s; give --tool' % args.door)
    args.tool = os.path.abspath(args.tool)
    if not os.access(args.door, os.X_OK):
        p.error('no door program at %s (build it first)' % args.door)

    board = Board(args)
    board.prepare()
    server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    server.bind((args.bind, args.port))
    server.listen(16)
    port = server.getsockname()[1]
    log('bbs_host: board %s, %d nodes, listening on %s port %d' % (board.dir, args.nodes, args.bind, port))
    if args.ready_file:
        with open(args.ready_file + '.tmp', 'w') as f:
            f.write('%d\n' % port)
        os.replace(args.ready_file + '.tmp', args.ready_file)

    stopping = threading.Event()

    def stop(signum, frame):
        stopping.set()
        server.close()
    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGINT, stop)
    while not stopping.is_set():
        try:
            conn, peer = server.accept()
        except OSError:
            break
        conn.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        t = threading.Thread(target=handle_call, args=(board, conn, peer), daemon=True)
        t.start()
        board.calls.append(t)
    # Calls in progress run to their end: the doors write their files back.
    for t in board.calls:
        t.join()
    return 0


if __name__ == '__main__':
    sys.exit(main())
