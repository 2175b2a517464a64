"""What one side of a session sees and does: the screen rendered by pyte,
the caller on a socket the program inherits (start_door), a program on a
pty, and the sandbox's server.
"""
import codecs
import fcntl
import os
import pty
import re
import select
import signal
import socket
import subprocess
import termios
import time

import pyte

from harness_programs import COLUMNS, ROWS, program
from harness_records import write_door32, write_info
from harness_telnet import TelnetClient, escape

# ---------------------------------------------------------------- screen


class Screen:
    """An 80 x 25 terminal fed bytes in one encoding: code page 437 for
    what a caller receives, UTF-8 for what a local terminal shows. A
    character split over two feeds is put together."""

    def __init__(self, columns=COLUMNS, rows=ROWS, encoding="cp437"):
        self.screen = pyte.Screen(columns, rows)
        self.stream = pyte.Stream(self.screen)
        self.decoder = codecs.getincrementaldecoder(encoding)(errors="replace")

    def feed(self, data):
        self.stream.feed(self.decoder.decode(data))

    def text(self):
        return "\n".join(self.screen.display)

    def row(self, n):
        return self.screen.display[n]

    def dump(self):
        rule = "+" + "-" * self.screen.columns + "+"
        rows = ["|" + line + "|" for line in self.screen.display]
        return "\n".join([rule] + rows + [rule])


# ---------------------------------------------------------------- sessions


class Terminal:
    """One side of a session, whatever carries it: the bytes that arrive,
    rendered on a Screen; keys sent; waiting for text with a timeout, and a
    failure that shows the screen; the exit code of the program started
    with it. A subclass supplies _receive(), _send() and hang_up()."""

    def __init__(self, proc, label, encoding, log_path=None):
        self.proc = proc
        self.label = label
        self.encoding = encoding
        self.log_path = log_path
        self.screen = Screen(encoding=encoding)
        self.received = bytearray()  # every data byte, as it arrived
        self.closed = False  # the other side is gone; nothing more arrives

    # -- input from the program
    def _receive(self, timeout):
        """The next data within timeout, or None when none came (closed set
        when the other side has gone)."""
        raise NotImplementedError

    def pump(self, timeout=0.05):
        """Takes whatever arrives within timeout (and right after it)."""
        if self.closed:
            time.sleep(timeout)  # nothing more can come; still wait as asked
            return
        while not self.closed:
            data = self._receive(timeout)
            if data is None:
                return
            self.received += data
            self.screen.feed(data)
            timeout = 0

    def text(self):
        self.pump(0)
        return self.screen.text()

    def transcript(self):
        """Everything that arrived, as text."""
        return bytes(self.received).decode(self.encoding, errors="replace")

    def wait_for(self, needle, timeout=10.0, anywhere=False):
        """Waits until needle is on the screen (or, with anywhere, anywhere
        in what arrived, so text wrapped over two rows counts); fails with
        the screen shown, at once when nothing more can arrive."""
        start = time.monotonic()
        while True:
            self.pump(0.05)
            if needle in (self.transcript() if anywhere else self.screen.text()):
                return
            waited = time.monotonic() - start
            if waited > timeout or self.closed:
                raise AssertionError(self._report("%r not on the screen after %.1f s" % (needle, waited)))

    # -- output to the program
    def send(self, keys):
        """Sends keys: text (encoded as the terminal's characters) or bytes."""
        if isinstance(keys, str):
            keys = keys.encode(self.encoding)
        self._send(keys)

    def _send(self, data):
        raise NotImplementedError

    # -- the end
    def exit_code(self, timeout=10.0):
        """Waits for the program's end (taking its output meanwhile) and
        returns its exit code; fails with the screen shown."""
        assert self.proc is not None, "no program started with %s" % self.label
        end = time.monotonic() + timeout
        while self.proc.poll() is None:
            if time.monotonic() > end:
                raise AssertionError(self._report("the program did not end within %.1f s" % timeout))
            self.pump(0.05)
        self.pump(0)
        return self.proc.returncode

    def hang_up(self):
        raise NotImplementedError

    def close(self):
        """Ends the program if it still runs and drops the connection; also
        at the end of a with block (a test's enterContext())."""
        if self.proc is not None and self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        self.hang_up()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def _report(self, what):
        if self.proc is not None and self.proc.poll() is not None:
            what += " (the program ended with exit code %d)" % self.proc.returncode
        elif self.closed:
            what += " (connection closed)"
        return "%s: %s\n%s%s" % (self.label, what, self.screen.dump(), self._log_tail())

    def _log_tail(self):
        if not self.log_path or not os.path.exists(self.log_path):
            return ""
        with open(self.log_path, "rb") as f:
            tail = f.read()[-2000:].decode("cp437")
        return "\n-- program output --\n" + tail if tail.strip() else ""


class Caller(Terminal):
    """The caller on one connection: a socket (to a door or to the sandbox's
    node server) and, for a door started here, its process. What arrives is
    code page 437 with telnet commands in it; they are answered and taken
    out, and keys go out with 255 doubled."""

    def __init__(self, sock, proc=None, label="caller", log_path=None):
        super().__init__(proc, label, "cp437", log_path)
        self.sock = sock
        self.sock.setblocking(False)
        self.telnet = TelnetClient()

    def _receive(self, timeout):
        r, _, _ = select.select([self.sock], [], [], timeout)
        if not r:
            return None
        try:
            chunk = self.sock.recv(65536)
        except (BlockingIOError, InterruptedError):
            return None
        except OSError:
            chunk = b""
        if not chunk:
            self.closed = True
            return None
        data, answers = self.telnet.feed(chunk)
        if answers:
            self._send_raw(answers)
        return data

    def _send(self, data):
        self._send_raw(escape(data))

    def _send_raw(self, data):
        self.sock.setblocking(True)
        try:
            self.sock.sendall(data)
        except OSError:
            self.closed = True
        finally:
            self.sock.setblocking(False)

    def wait_closed(self, timeout=10.0):
        end = time.monotonic() + timeout
        while not self.closed:
            if time.monotonic() > end:
                raise AssertionError(self._report("the connection stayed open"))
            self.pump(0.05)

    def hang_up(self):
        """Drops the connection, as a caller who hangs up."""
        try:
            self.sock.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass
        self.sock.close()
        self.closed = True


class PtyScreen(Terminal):
    """A program on a pty the test holds, as on a terminal: its standard
    input, output and error. encoding is what the program draws in (UTF-8
    on a local terminal; code page 437 for a remote caller, as a telnet
    client or a BBS that runs doors on standard input and output passes
    it). With controlling, the pty is the program's controlling terminal,
    so Ctrl-C raises SIGINT and closing the pty sends SIGHUP; without, the
    program sees only the end of its input."""

    def __init__(self, argv, encoding="utf-8", cwd=None, env=None, controlling=False, label=None):
        master, slave = pty.openpty()
        make_controlling = (lambda: fcntl.ioctl(0, termios.TIOCSCTTY, 0)) if controlling else None
        try:
            proc = subprocess.Popen(argv, stdin=slave, stdout=slave, stderr=slave, cwd=cwd, env=env,
                                    start_new_session=True, preexec_fn=make_controlling)
        except BaseException:
            os.close(master)
            raise
        finally:
            os.close(slave)
        super().__init__(proc, label or "%s on a pty" % os.path.basename(argv[0]), encoding)
        self.master = master

    def _receive(self, timeout):
        r, _, _ = select.select([self.master], [], [], timeout)
        if not r:
            return None
        try:
            data = os.read(self.master, 65536)
        except (BlockingIOError, InterruptedError):
            return None
        except OSError:
            data = b""  # EIO: no process holds the pty's other side any more
        if not data:
            self.closed = True
            return None
        return data

    def _send(self, data):
        while data:
            data = data[os.write(self.master, data):]

    def hang_up(self):
        """Closes the pty, as a terminal that goes away."""
        if self.master >= 0:
            os.close(self.master)
            self.master = -1
        self.closed = True


def start_door(name, game_dir, how="info", node=1, record=0, user="Sandy Caller", args=(), minutes=60):
    """Starts a program with the caller's socket inherited, as a BBS does:
    how is "door32" (a DOOR32.SYS of comm type 2), "handle" (-H<fd> -N<node>
    -T) or "info" (the host's info file, line 9 the descriptor, line 12
    TELNET). args come first on the command line (kelvane and orvtime take
    the node there). The game directory is the working directory; standard
    input is /dev/null and standard output a log file."""
    ours, theirs = socket.socketpair()
    fd = theirs.fileno()
    argv = [program(name)] + list(args)
    if how == "door32":
        write_door32(os.path.join(game_dir, "DOOR32.SYS"), fd, record, user, minutes, node)
        argv.append("-D" + os.path.join(game_dir, "DOOR32.SYS"))
    elif how == "handle":
        argv += ["-H%d" % fd, "-N%d" % node, "-T"]
    elif how == "info":
        write_info(game_dir, node, record, user, fd, minutes=minutes)
        argv.append("-Dinfo.%d" % node)
    else:
        raise ValueError(how)
    log_path = os.path.join(game_dir, ".%s-node%d.log" % (os.path.basename(name), node))
    with open(log_path, "wb") as log:
        proc = subprocess.Popen(argv, cwd=game_dir, stdin=subprocess.DEVNULL, stdout=log,
                                stderr=subprocess.STDOUT, pass_fds=(fd,), start_new_session=True)
    theirs.close()
    return Caller(ours, proc, "%s on node %d" % (os.path.basename(name), node), log_path)


# ---------------------------------------------------------------- sandbox


def sandbox(*args, timeout=30):
    """Runs the sandbox with args; returns the completed process."""
    return subprocess.run([program("sandbox")] + list(args), stdin=subprocess.DEVNULL,
                          capture_output=True, timeout=timeout)


class SandboxServer:
    """`sandbox serve DIR --port 0` in the background; connect() gives a
    Caller on a new telnet connection."""

    def __init__(self, game_dir):
        self.log_path = os.path.join(game_dir, ".sandbox-serve.log")
        self._log = open(self.log_path, "wb")
        self.proc = subprocess.Popen([program("sandbox"), "serve", game_dir, "--port", "0"],
                                     stdin=subprocess.DEVNULL, stdout=self._log, stderr=subprocess.STDOUT)
        self.port = None
        end = time.monotonic() + 10
        while self.port is None:
            m = re.search(r"on 127\.0\.0\.1:(\d+)", self.log())
            if m:
                self.port = int(m.group(1))
            elif self.proc.poll() is not None or time.monotonic() > end:
                raise AssertionError("sandbox serve did not start:\n" + self.log())
            else:
                time.sleep(0.02)
        self.callers = []

    def log(self):
        with open(self.log_path, "rb") as f:
            return f.read().decode("cp437")

    def connect(self, label=None):
        sock = socket.create_connection(("127.0.0.1", self.port), timeout=5)
        caller = Caller(sock, None, label or "caller %d" % (len(self.callers) + 1))
        self.callers.append(caller)
        return caller

    def stop(self, timeout=10):
        """Stops the server as Ctrl-C does; returns its exit code."""
        for caller in self.callers:
            caller.close()
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGINT)
            try:
                self.proc.wait(timeout)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        self._log.close()
        return self.proc.returncode
