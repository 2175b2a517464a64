"""grumbold as a sysop installs it: the program in its own folder (through
a symbolic link, as the sandbox installs it) beside links to the game's
TIME.DAT and PLAYER.DAT, started with "-Dinfo.<node>" from the game's
directory, the caller on a socket the program inherits. A visit's effects
on the files (the walk-in writes the record at once, the exit routine
again with online cleared), six callers starting at the same moment each
keeping their used-up visit, and the three real-time games played over
the socket."""
import os
import struct
import time
import unittest

from harness import Game, patterned_player, read_lines, requires, start_door, write_day

DATA_SIZE = 1322
FLAGS = 151
LAST_DAY = 1057


def player(index, name, **fields):
    base = dict(name=name, level=5, gold=1000, hit_points=40, hit_max=60, fights_left=12, charm=4,
                online=1, player_class=1, weapon_name="Long Sword")
    base.update(fields)
    return patterned_player(index, **base)


class NeighbourGame(Game):
    """A game with grumbold in doors/grumbold/ as the sandbox installs it."""

    def __init__(self, players, day=7):
        super().__init__(players, day=day)
        self.door = self.install("grumbold")
        os.symlink("../../time.dat", os.path.join(self.door, "TIME.DAT"))
        os.symlink("../../player.dat", os.path.join(self.door, "PLAYER.DAT"))

    def visit(self, node, record):
        return start_door(os.path.join(self.door, "grumbold"), self.path, how="info", node=node, record=record)

    def data(self):
        with open(os.path.join(self.door, "GRUMBOLD.DAT"), "rb") as f:
            return f.read()


@requires("grumbold")
class Grumbold(unittest.TestCase):
    def enter(self, caller, *keys):
        caller.wait_for("You decide to... [K] :")
        for key in keys:
            caller.send(key)

    def next_more(self, caller, timeout=10.0):
        """Waits for the next more prompt not answered yet."""
        answered = getattr(caller, "answered", 0)
        end = time.monotonic() + timeout
        while caller.transcript().count("<MORE>") <= answered:
            if time.monotonic() > end or caller.closed:
                caller.wait_for("<MORE> number %d" % (answered + 1), timeout=0)
            caller.pump(0.05)

    def pause(self, caller, times=1):
        """Answers the next more prompts, each once it has arrived."""
        for _ in range(times):
            self.next_more(caller)
            caller.answered = getattr(caller, "answered", 0) + 1
            caller.send(" ")

    def test_a_walk_in_writes_the_kick_at_once_and_the_exit_clears_online(self):
        players = [player(0, "Ann"), player(1, "Dahlia", level=3)]
        game = self.enterContext(NeighbourGame(players))
        dahlia = self.enterContext(game.visit(2, 1))
        self.enter(dahlia, "w")
        dahlia.wait_for("You decide to... [A] :")
        dahlia.send("k")
        self.pause(dahlia, 3)
        dahlia.wait_for("head home.")
        # The scene's last pause: the kick's hit points are in the file
        # already, while the caller is still in the game.
        self.next_more(dahlia)
        during = game.players()[1]
        self.assertEqual((during.hit_points, during.online), (40 + 15, 1))
        self.pause(dahlia)
        self.assertEqual(dahlia.exit_code(), 0)

        after = game.players()[1]
        expected = player(1, "Dahlia", level=3, hit_points=55, fights_left=11, online=0)
        self.assertEqual(after.raw, expected.raw)
        self.assertEqual(game.players()[0].raw, players[0].raw)
        data = game.data()
        self.assertEqual(len(data), DATA_SIZE)
        self.assertEqual(data[:FLAGS], bytes([1, 0]) + bytes([1]) * (FLAGS - 2))
        self.assertEqual(data[FLAGS:604], bytes([1]) * (604 - FLAGS))
        self.assertEqual(struct.unpack_from("<i", data, LAST_DAY)[0], 7)

        # The same day: only the weary lines, and no fight taken.
        again = self.enterContext(game.visit(2, 1))
        again.wait_for("make the trip.  Maybe tomorrow.")
        self.pause(again)
        self.assertEqual(again.exit_code(), 0)
        self.assertEqual(game.players()[1].fights_left, 11)

    def test_six_callers_starting_at_once_each_keep_their_visit(self):
        players = [player(i, "Caller %d" % i) for i in range(6)]
        game = self.enterContext(NeighbourGame(players))
        callers = [self.enterContext(game.visit(node, node - 1)) for node in range(1, 7)]
        for caller in callers:
            self.enter(caller, "h")
        for caller in callers:
            self.pause(caller)
        for caller in callers:
            self.assertEqual(caller.exit_code(), 0)
        self.assertEqual(game.data()[:FLAGS], bytes(6) + bytes([1]) * (FLAGS - 6))
        self.assertEqual([p.fights_left for p in game.players()], [11] * 6)
        self.assertEqual([p.online for p in game.players()], [0] * 6)

    def test_the_chase_the_wig_duel_and_the_basement_play_over_the_socket(self):
        game = self.enterContext(NeighbourGame([player(0, "Ann"), player(1, "Bram"), player(2, "Cy")]))

        chase = self.enterContext(game.visit(1, 0))
        self.enter(chase, "k", "c", "y")
        self.pause(chase, 3)
        chase.wait_for("HAVING FUN AT GRUMBOLD'S")
        # The counter ticks on its own; so does Grumbold, who catches a
        # caller who started within two steps of him before "Time: 29".
        end = time.monotonic() + 5
        while not any(text in chase.text() for text in ("Time: 29", "YOU ARE DEFEATED.")):
            self.assertLess(time.monotonic(), end, chase.text())
            chase.pump(0.05)
        if "Time: 29" in chase.text():
            chase.send("q")
        self.pause(chase)
        self.assertEqual(chase.exit_code(), 0)

        wig = self.enterContext(game.visit(2, 1))
        self.enter(wig, "k", "y")
        self.pause(wig, 2)
        wig.wait_for("[A] :")
        wig.send("a")
        self.pause(wig, 2)
        wig.wait_for("A HAIRY PREDICAMENT")
        wig.send(" " * 10)  # every try at once: each throw cuts off the one before
        while "EPILOGUE" not in wig.transcript():
            wig.pump(0.1)
            if wig.closed:
                break
            if wig.transcript().count("<KEY>") > wig.transcript().count("(Press space"):
                wig.send("k")
        wig.wait_for("YOU ARE TOO TIRED TO THROW AGAIN!", anywhere=True)
        # One more prompt without a hit, two with one.
        self.pause(wig)
        while wig.proc.poll() is None and not wig.closed:
            wig.send(" ")
            wig.pump(0.3)
        self.assertEqual(wig.exit_code(), 0)

        basement = self.enterContext(game.visit(3, 2))
        self.enter(basement, "k", "j", "w", "o")
        self.pause(basement)
        basement.wait_for("THE BASEMENT")
        basement.send("\x1b[C")  # one step right: no chest there
        basement.send(" ")
        basement.wait_for("Are you trying to open air?")
        basement.send("q")
        self.pause(basement)
        self.assertEqual(basement.exit_code(), 0)
        self.assertEqual(game.data()[:3], bytes(3))


if __name__ == "__main__":
    unittest.main()
