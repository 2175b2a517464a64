"""The programs as Linux BBS software runs them, the test in the BBS's part:
a socketpair for an inherited socket (DOOR32.SYS of comm type 2, or -H -N
-T), a pty or pipes for a standard-I/O door (-S), a listening loopback
socket for a connect-back door (-C). Today's callers' keys (DEL as
Backspace, a telnet client's CR NUL passed through), a UTF-8 terminal
(-U), and the BBS's hang-up: SIGHUP, then SIGTERM and SIGKILL 5 s apart;
every program ends and saves within 2 s of the first signal, in every
launch style."""
import os
import select
import signal
import socket
import subprocess
import threading
import time
import unittest

from harness import (Game, Player, PtyScreen, Screen, Terminal, patterned_player, program, read_lines, requires,
                     start_door, write_info)
from test_grumbold import NeighbourGame, player as neighbour_player
from test_kelvane import TeamGame, team
from test_lottery import LotteryGame, up_to_the_number
from test_orvtime import CaveGame
from test_runelot import LottoGame, play_to_result

DOORTEST = program("doortest")

# The ways a BBS hands the caller to a door. -H without a drop file tells no
# caller: the programs that take the record from the kit then have record
# 0, so that style goes first (node 1, record 0).
STYLES = ("handle", "door32", "stdio-pty", "stdio-pipe", "connect-back")


class StreamTerminal(Terminal):
    """The BBS's end of a door's plain byte stream: the two ends of pipes
    to its standard input and output, or a connect-back socket. Nothing is
    filtered either way (the BBS did the telnet work)."""

    def __init__(self, proc, read_fd, write_fd, label, encoding="cp437", owned=()):
        super().__init__(proc, label, encoding)
        self.read_fd, self.write_fd = read_fd, write_fd
        self.owned = list(owned)  # objects to close at the hang-up

    def _receive(self, timeout):
        r, _, _ = select.select([self.read_fd], [], [], timeout)
        if not r:
            return None
        try:
            data = os.read(self.read_fd, 65536)
        except OSError:
            data = b""
        if not data:
            self.closed = True
            return None
        return data

    def _send(self, data):
        try:
            while data:
                data = data[os.write(self.write_fd, data):]
        except OSError:
            self.closed = True

    def hang_up(self):
        for thing in self.owned:
            if isinstance(thing, socket.socket):
                try:
                    thing.shutdown(socket.SHUT_RDWR)
                except OSError:
                    pass
            thing.close()
        self.owned = []
        self.closed = True


def launch(style, path, game_dir, node, record, name, args=(), switches=(), encoding="cp437"):
    """Starts the program at path for the caller of record on node, handed
    over in style, from the game directory with the node's info file (which
    kelvane and orvtime read themselves in every style); args come first on
    the command line, switches after them. Returns the BBS's Terminal."""
    info = write_info(game_dir, node, record, name, 0)
    if style in ("door32", "handle"):
        caller = start_door(path, game_dir, how=style, node=node, record=record, user=name,
                            args=list(args) + list(switches))
        caller.label += " (%s)" % style
        caller.encoding, caller.screen = encoding, Screen(encoding=encoding)
        return caller
    argv = [path] + list(args) + list(switches) + ["-D" + os.path.basename(info)]
    label = "%s on node %d (%s)" % (os.path.basename(path), node, style)
    if style == "stdio-pty":
        return PtyScreen(argv + ["-S"], encoding=encoding, cwd=game_dir, label=label)
    with open(os.path.join(game_dir, ".node%d.log" % node), "wb") as log:
        if style == "stdio-pipe":
            proc = subprocess.Popen(argv + ["-S"], cwd=game_dir, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                    stderr=log, start_new_session=True)
            return StreamTerminal(proc, proc.stdout.fileno(), proc.stdin.fileno(), label, encoding,
                                  owned=(proc.stdin, proc.stdout))
        if style != "connect-back":
            raise ValueError(style)
        with socket.socket() as listener:
            listener.bind(("127.0.0.1", 0))
            listener.listen(1)
            listener.settimeout(10)
            proc = subprocess.Popen(argv + ["-C127.0.0.1:%d" % listener.getsockname()[1]], cwd=game_dir,
                                    stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT,
                                    start_new_session=True)
            conn, _ = listener.accept()
    return StreamTerminal(proc, conn.fileno(), conn.fileno(), label, encoding, owned=(conn,))


def hang_up_as_a_bbs(term):
    """SIGHUP, then SIGTERM and SIGKILL 5 s apart while the program runs,
    reading what it sends meanwhile. Returns the seconds from the first
    signal to its end, and its exit code (negative: the signal that ended
    it)."""
    start = time.monotonic()
    signals = [(0, signal.SIGHUP), (5, signal.SIGTERM), (10, signal.SIGKILL)]
    while term.proc.poll() is None:
        while signals and signals[0][0] <= time.monotonic() - start:
            term.proc.send_signal(signals.pop(0)[1])
        term.pump(0.01)
    return time.monotonic() - start, term.proc.returncode


def hang_up_all(terms):
    """hang_up_as_a_bbs on every node at the same moment; the results in
    the same order."""
    results = [None] * len(terms)

    def run(i):
        results[i] = hang_up_as_a_bbs(terms[i])

    threads = [threading.Thread(target=run, args=(i,)) for i in range(len(terms))]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    return results


# ---------------------------------------------------------------- callers


@requires("doortest")
class TodaysCallers(unittest.TestCase):
    """doortest, which greets the caller, reads a line, shows it and waits
    for a key, under each kind of BBS."""

    def setUp(self):
        self.game = self.enterContext(Game())

    def door(self, style, switches=(), name="Ann Example", encoding="cp437", node=1):
        return self.enterContext(launch(style, DOORTEST, self.game.path, node, 0, name, switches=switches,
                                        encoding=encoding))

    def test_del_is_backspace_and_a_passed_through_enter_is_one_key(self):
        # A telnet client's Enter is CR NUL (or CR LF); a BBS running doors
        # on standard input/output may pass it through as it came. On a
        # connect-back socket the BBS has done the telnet work.
        for style, enters in (("stdio-pty", (b"\r\0", b"\r\n")), ("stdio-pipe", (b"\r\0", b"\r\n")),
                              ("connect-back", (b"\r",))):
            for enter in enters:
                with self.subTest(style=style, enter=enter):
                    door = self.door(style)
                    door.wait_for("Type a line:")
                    door.send(b"1234\x7f\x7f56" + enter)
                    door.wait_for("You typed: 1256")
                    door.wait_for("Press a key")
                    door.send(b"k")
                    door.wait_for("Key 107")
                    self.assertEqual(door.exit_code(), 0)
                    door.close()

    def test_connect_back_plays_the_session_and_ends_when_the_bbs_closes(self):
        door = self.door("connect-back")
        door.wait_for("Hello Ann Example!")
        door.send(b"over the port\r")
        door.wait_for("You typed: over the port")
        door.wait_for("Press a key")
        door.send(b"\xff")  # no telnet on this socket: 255 is a key
        door.wait_for("Key 255")
        self.assertEqual(door.exit_code(), 0)
        self.assertNotIn(b"\xff\xfb", bytes(door.received))  # no option offered

        door = self.door("connect-back", node=2)
        door.wait_for("Type a line:")
        closed = time.monotonic()
        door.hang_up()
        self.assertEqual(door.proc.wait(5), 0)
        self.assertLess(time.monotonic() - closed, 3.0)

    def test_connect_back_only_to_this_machine(self):
        info = write_info(self.game.path, 1, 0, "Ann Example", 0)
        for address in ("10.0.0.1:2323", "bbs.example:23", "0"):
            run = subprocess.run([DOORTEST, "-C" + address, "-D" + info], cwd=self.game.path,
                                 stdin=subprocess.DEVNULL, capture_output=True, timeout=10)
            self.assertEqual(run.returncode, 0, address)
            self.assertIn(b"No Carrier Detected", run.stderr, address)

    def test_a_utf8_caller_sees_and_types_code_page_437_as_utf8(self):
        for style in ("stdio-pty", "connect-back", "door32"):
            with self.subTest(style=style):
                door = self.door(style, switches=("-U",), name="Zo\u00eb \u00c5ngstr\u00f6m", encoding="utf-8")
                door.wait_for("Hello Zo\u00eb \u00c5ngstr\u00f6m!")
                door.send("\u00e9t\u00e9 \u20ac\u2554\r".encode("utf-8"))  # the euro has no code page 437 form
                door.wait_for("You typed: \u00e9t\u00e9 \u2554")
                door.send(b"k")
                self.assertEqual(door.exit_code(), 0)
                bytes(door.received).decode("utf-8")  # nothing but UTF-8 arrived
                door.close()


# ---------------------------------------------------------------- the BBS's hang-up

NAMES = ("Ann", "Bo", "Cy", "Di", "Ed")


class Program:
    """One program under the hang-up test: its game, the way to a prompt
    where the caller's visit has something to save, and what must be in
    the files once it has ended."""
    name = None
    args_of_node = False  # kelvane and orvtime take the node first
    settle = 0  # seconds the callers stay at the prompt

    def game(self):
        raise NotImplementedError

    def to_the_prompt(self, term):
        raise NotImplementedError

    def check(self, test, game, record):
        raise NotImplementedError


class Orvtime(Program):
    """At the guess prompt, the wager agreed: the played-today flag."""
    name = "orvtime"
    args_of_node = True

    def game(self):
        return CaveGame([patterned_player(i, name=n, gold=500) for i, n in enumerate(NAMES)])

    def to_the_prompt(self, term):
        for prompt, answer in (("Shall you enter? [N]:", "Y"), ("do you wish to play?", "Y"),
                               ("will you wager?", "5\r")):
            term.wait_for(prompt)
            term.send(answer)
        term.wait_for("Guess?")

    def check(self, test, game, record):
        test.assertIn(record, game.played())
        test.assertEqual(game.players()[record].gold, 500)


class Runelot(Program):
    """Behind the more prompt of a decided game: the game and its flag."""
    name = "runelot"

    def game(self):
        return LottoGame([patterned_player(i, name=n, level=5, gold=900) for i, n in enumerate(NAMES)])

    def to_the_prompt(self, term):
        play_to_result(term, "1234")

    def check(self, test, game, record):
        test.assertEqual(game.flags()[record], 1)


class Grumbold(Program):
    """At the first choice: the exit routine clears the online flag."""
    name = "grumbold"

    def game(self):
        return NeighbourGame([neighbour_player(i, n) for i, n in enumerate(NAMES)])

    def to_the_prompt(self, term):
        term.wait_for("You decide to... [K] :")

    def check(self, test, game, record):
        test.assertEqual(game.players()[record].online, 0)


class Kelvane(Program):
    """At the team menu a second into the hour: the caller's minutes left go
    back to the info file."""
    name = "kelvane"
    args_of_node = True
    settle = 1.1

    def game(self):
        players = [Player(name=n, level=3, gold=100) for n in NAMES]
        return TeamGame(players, [team("Crew", range(len(NAMES)), 0, 1000)])

    def to_the_prompt(self, term):
        term.wait_for("Team Options")


    def check(self, test, game, record):
        test.assertEqual(read_lines(os.path.join(game.path, "info.%d" % (record + 1)))[4], "59")


class Lottery(Program):
    """At the pause after a ticket: the ticket and its price."""
    name = "lottery"

    def game(self):
        return LotteryGame([patterned_player(i, name=n, gold=1000) for i, n in enumerate(NAMES)])

    def to_the_prompt(self, term):
        up_to_the_number(term)
        term.send("5837\r")
        term.wait_for("Thanks!  The drawing will take place tomorrow.")

    def check(self, test, game, record):
        test.assertEqual(game.players()[record].gold, 900)
        test.assertIn("5837", game.read("doors", "lottery", "lottery1.dat").decode())


@requires("kelvane", "grumbold", "orvtime", "lottery", "runelot", "doortest")
class HangUp(unittest.TestCase):
    """Each program on five nodes at once, one per launch style, each caller
    at a prompt: the BBS hangs them all up at the same moment."""

    def hang_up_at_a_prompt(self, prog):
        game = self.enterContext(prog.game())
        terms = []
        for record, style in enumerate(STYLES):
            node = record + 1
            args = (str(node),) if prog.args_of_node else ()
            terms.append(self.enterContext(
                launch(style, os.path.join(game.door, prog.name), game.path, node, record, NAMES[record], args)))
        for term in terms:
            prog.to_the_prompt(term)
        time.sleep(prog.settle)
        for record, (term, (seconds, code)) in enumerate(zip(terms, hang_up_all(terms))):
            with self.subTest(program=prog.name, style=STYLES[record]):
                self.assertEqual(code, 0, term.label)
                self.assertLess(seconds, 2.0, term.label)
                prog.check(self, game, record)

    def test_a_door_whose_output_the_bbs_no_longer_reads(self):
        # doortest writes 4 MB, far more than the connection and the send
        # queue hold; the BBS reads nothing, then hangs up.
        game = self.enterContext(Game())
        terms = [self.enterContext(launch(style, DOORTEST, game.path, node, 0, "Ann", switches=("-O4",)))
                 for node, style in enumerate(STYLES, 1)]
        time.sleep(0.5)
        for term in terms:
            start = time.monotonic()
            term.proc.send_signal(signal.SIGHUP)
            try:
                code = term.proc.wait(5)
            except subprocess.TimeoutExpired:
                code = None
            with self.subTest(style=term.label):
                self.assertEqual(code, 0)
                self.assertLess(time.monotonic() - start, 2.0)

    def test_orvtime(self):
        self.hang_up_at_a_prompt(Orvtime())

    def test_runelot(self):
        self.hang_up_at_a_prompt(Runelot())

    def test_grumbold(self):
        self.hang_up_at_a_prompt(Grumbold())

    def test_kelvane(self):
        self.hang_up_at_a_prompt(Kelvane())

    def test_lottery(self):
        self.hang_up_at_a_prompt(Lottery())


if __name__ == "__main__":
    unittest.main()
