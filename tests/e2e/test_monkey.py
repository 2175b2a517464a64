"""A "monkey" caller for each program: seeded random menu keys, digits,
Enter, escape sequences, telnet commands, control bytes and over-long
lines, then a hang-up at a random moment. Whatever it typed, the program
ends within 3 s of the hang-up and not by a signal, writes nothing but the
caller's own records (every other byte of every file in the game is as it
was), and leaves each file it wrote whole records.

Each run plays a few new seeds; DRAKMOOR_MONKEY_SEED=<n> plays the seeds
from n on, and a failure names the seed that replays it."""
import os
import random
import time
import unittest

import harness
import test_grumbold
import test_kelvane
import test_lottery
import test_orvtime
import test_runelot
from harness import PLAYER_SIZE, Player, requires, write_lines

SEEDS_PER_PROGRAM = int(os.environ.get("DRAKMOOR_MONKEY_SEEDS", "3"))
CALLER = 0       # the monkey's record number
WARM_UP = 2      # a caller before the monkey, who makes the program's files
MONKEY_NODE = 1
HANG_UP_WITHIN = 3.0


def first_seed():
    return int(os.environ.get("DRAKMOOR_MONKEY_SEED") or random.SystemRandom().randrange(1 << 30))


# ---------------------------------------------------------------- typing

IAC = 255
TELNET_COMMANDS = 240, 241, 243, 244, 246, 249  # SE, NOP, BRK, IP, AYT, GA
ESCAPES = [b"\x1b", b"\x1b[", b"\x1b[A", b"\x1b[B", b"\x1b[C", b"\x1b[D", b"\x1bOP", b"\x1b[15~",
           b"\x1b[2J", b"\x1b[999;999H", b"\x1b[6n", b"\x1b[" + b"9" * 40 + b"m"]


def monkey_keys(rng):
    """One thing a caller might send, and whether it goes on the wire as it
    is (telnet commands) or as data (255 doubled)."""
    kind = rng.random()
    if kind < 0.45:
        return rng.choice("AMJHBVQDYWECKLRSPITGNXZ?!<> ").encode(), False
    if kind < 0.6:
        return str(rng.randrange(10 ** rng.randrange(1, 11))).encode(), False
    if kind < 0.72:
        return rng.choice([b"\r", b"\r\n", b"\n", b"\r\x00"]), False
    if kind < 0.8:
        return rng.choice(ESCAPES), False
    if kind < 0.87:
        option = rng.randrange(256)
        return rng.choice([bytes([IAC, rng.randrange(251, 255), option]),
                           bytes([IAC, 250, option]) + rng.randbytes(rng.randrange(8)) + bytes([IAC, 240]),
                           bytes([IAC, rng.choice(TELNET_COMMANDS)]),
                           bytes([IAC, 250]) + rng.randbytes(20)]), True
    if kind < 0.95:
        return bytes([rng.choice(list(range(32)) + [127, 255])]), False
    line = bytes(rng.randrange(32, 256) for _ in range(rng.randrange(100, 3000)))
    return line + b"\r", False


def play_monkey(caller, rng):
    """Types at random until a random moment, then hangs up. Returns when
    the hang-up happened (or the program ended first), and what was typed."""
    typed = []
    stop = time.monotonic() + rng.uniform(0.05, 3.0)
    while time.monotonic() < stop and caller.proc.poll() is None and not caller.closed:
        keys, raw = monkey_keys(rng)
        typed.append(keys)
        if raw:
            caller._send_raw(keys)
        else:
            caller.send(keys)
        caller.pump(rng.choice([0, 0.01, 0.03, 0.1]))
    hung_up = time.monotonic()
    caller.hang_up()
    return hung_up, typed


# ---------------------------------------------------------------- files


def snapshot(root):
    """Every regular file below root (symbolic links left out, and the
    programs' console logs), by its path relative to root."""
    files = {}
    for folder, _, names in os.walk(root):
        for name in names:
            path = os.path.join(folder, name)
            if os.path.islink(path) or name.startswith("."):
                continue
            with open(path, "rb") as f:
                files[os.path.relpath(path, root)] = f.read()
    return files


def whole_lines(data):
    return data == b"" or data.endswith(b"\r\n")


def appended_lines(before, after):
    """A text file the program may add whole lines to."""
    before = before or b""
    if not after.startswith(before):
        return "rewritten, not appended to"
    return None if whole_lines(after) else "ends in a cut line"


def own_bytes(allowed, size=None):
    """A binary file of which only the byte offsets in allowed may change
    (and whose size must stay, or be size)."""
    def check(before, after):
        if before is None:
            return "created"
        want = size if size is not None else len(before)
        if len(after) != want:
            return "%d bytes, not %d" % (len(after), want)
        changed = [i for i in range(min(len(before), len(after))) if before[i] != after[i] and i not in allowed]
        return "bytes %s changed" % changed[:8] if changed else None
    return check


def caller_record():
    return set(range(CALLER * PLAYER_SIZE, (CALLER + 1) * PLAYER_SIZE))


def check_files(test, before, after, rules, what):
    for name in sorted(set(before) | set(after)):
        old, new = before.get(name), after.get(name)
        rule = rules.get(name.lower())
        if rule is None:
            test.assertEqual(old, new, "%s: %s changed, created or deleted" % (what, name))
            continue
        test.assertIsNotNone(new, "%s: %s deleted" % (what, name))
        problem = rule(old, new)
        test.assertIsNone(problem, "%s: %s %s" % (what, name, problem))


# ---------------------------------------------------------------- games


def kelvane_game():
    """The monkey leads a team with one mate; the only team, so no battle or
    invasion can reach another player. Too poor to found a team."""
    players = [Player(name="Monkey", level=4, gold=3000, bank=500, hit_points=30, hit_max=30, fights_left=3),
               Player(name="Mate", level=3, gold=100, hit_points=20, hit_max=20),
               Player(name="Warm", level=2, gold=50, hit_points=10, hit_max=10),
               Player(name="Loner", level=6, gold=9000, hit_points=40, hit_max=40)]
    game = test_kelvane.TeamGame(players, [test_kelvane.team("Monkeys", [CALLER, 1], CALLER, 1000)])
    door = os.path.relpath(game.door, game.path)
    p = CALLER
    rules = {
        os.path.join(door, "teamfile.dat").lower(): own_bytes(set(range(test_kelvane.TEAM_SIZE))),
        "teamdraw.dat": own_bytes({4 * p, 4 * p + 1, 4 * p + 2, 4 * p + 3, 600 + p, 750 + p}),
        # An exit code other than 0 (the room for the night's 255) is logged.
        "error.log": appended_lines,
        # The caller's own marker of a night in the team's room.
        "out.%d" % p: lambda old, new: None if whole_lines(new) else "ends in a cut line",
        # A team message goes to every member, the sender too.
        "mail0.dat": appended_lines,
        "mail1.dat": appended_lines,
    }
    return game, lambda node, record: game.visit(node, record, "Someone"), rules, "Team Options"


def orvtime_game():
    game = test_orvtime.CaveGame(test_orvtime.bo_ann_and_cy())
    door = os.path.relpath(game.door, game.path)
    rules = {os.path.join(door, "orvtime.dat").lower(): own_bytes({test_orvtime.PLAYED + CALLER})}
    return game, lambda node, record: game.visit(node, record, "Someone"), rules, "Shall you enter?"


def lottery_game():
    game = test_lottery.LotteryGame([harness.patterned_player(i, name=n, gold=g)
                                     for i, (n, g) in enumerate([("Monkey", 5000), ("Bo", 10), ("Warm", 300)])])
    door = os.path.relpath(game.door, game.path)
    rules = {os.path.join(door, name).lower(): appended_lines
             for name in test_lottery.TICKET_FILES + ("users.dat",)}
    return game, lambda node, record: game.visit(node, record, "Someone"), rules, "Press any key to continue.."


def runelot_game():
    game = test_runelot.LottoGame(test_runelot.three_players())
    door = os.path.relpath(game.door, game.path)
    rules = {os.path.join(door, "runeplay.dat").lower(): own_bytes({CALLER})}
    return game, game.visit, rules, "narrow path"


def grumbold_game():
    game = test_grumbold.NeighbourGame([test_grumbold.player(i, n) for i, n in enumerate(["Monkey", "Bo", "Warm"])])
    door = os.path.relpath(game.door, game.path)
    rules = {os.path.join(door, "grumbold.dat").lower(): own_bytes({CALLER})}
    return game, game.visit, rules, "You decide to..."


@requires("kelvane", "orvtime", "lottery", "runelot", "grumbold")
class MonkeyCaller(unittest.TestCase):
    def monkey(self, make_game):
        seed = first_seed()
        for n in range(SEEDS_PER_PROGRAM):
            with self.subTest(seed=seed + n):
                try:
                    self.one_visit(make_game, seed + n)
                except AssertionError:
                    raise
                except Exception as e:  # an error of the test's own side, with the seed that replays it
                    raise AssertionError("seed %d (DRAKMOOR_MONKEY_SEED=%d replays it): %r" %
                                         (seed + n, seed + n, e)) from e

    def one_visit(self, make_game, seed):
        what = "seed %d (DRAKMOOR_MONKEY_SEED=%d replays it)" % (seed, seed)
        game, visit, rules, ready = make_game()
        with game:
            # A first caller makes the program's own files, as a day's first
            # visit does; he leaves as soon as it has.
            with visit(2, WARM_UP) as first:
                first.wait_for(ready, timeout=15)
                first.hang_up()
                first.exit_code(timeout=HANG_UP_WITHIN)
            before = snapshot(game.path)

            rng = random.Random(seed)
            with visit(MONKEY_NODE, CALLER) as caller:
                hung_up, typed = play_monkey(caller, rng)
                end = hung_up + HANG_UP_WITHIN
                while caller.proc.poll() is None and time.monotonic() < end:
                    time.sleep(0.02)
                self.assertIsNotNone(caller.proc.poll(), "%s: still running %.1f s after the hang-up, having "
                                     "been sent %r" % (what, HANG_UP_WITHIN, typed[-5:]))
                self.assertGreaterEqual(caller.proc.returncode, 0, "%s: ended by signal %d" %
                                        (what, -caller.proc.returncode))

            rules = dict(rules)
            rules["player.dat"] = own_bytes(caller_record())
            rules["info.%d" % MONKEY_NODE] = lambda old, new: None if whole_lines(new) else "ends in a cut line"
            rules["lognow.txt"] = appended_lines
            check_files(self, before, snapshot(game.path), rules, what)

    def test_kelvane(self):
        self.monkey(kelvane_game)

    def test_orvtime(self):
        self.monkey(orvtime_game)

    def test_lottery(self):
        self.monkey(lottery_game)

    def test_runelot(self):
        self.monkey(runelot_game)

    def test_grumbold(self):
        self.monkey(grumbold_game)


if __name__ == "__main__":
    unittest.main()
