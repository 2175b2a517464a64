"""kelvane as the host's module list starts it, with two callers on one team
at once, each on a socket the program inherits: a deposit on one node shows
in the other node's treasury after one key, and the team file ends with
every move of both nodes, in whichever order they leave. A team battle of
two duels, its four result mails and its news. And the sample game of the
sandbox, as `scripts/play serve` runs it: a team founded by one caller,
joined by a second at the same time, a team message and the ranking."""
import os
import struct
import tempfile
import unittest

import harness
from harness import Game, Player, requires, start_door, write_lines

TEAM_SIZE = 355
TREASURY = 341


def extended(value):
    """The 80-bit x87 form of a whole, positive number."""
    if value == 0:
        return bytes(10)
    exponent = value.bit_length() - 1
    return struct.pack("<QH", value << (63 - exponent), exponent + 16383)


def from_extended(raw):
    mantissa, top = struct.unpack("<QH", raw)
    if top & 0x7FFF == 0 and mantissa == 0:
        return 0.0
    sign = -1 if top & 0x8000 else 1
    return sign * mantissa * 2.0 ** ((top & 0x7FFF) - 16383 - 63)


def team(name, members, leader, treasury):
    """A team record: leader, name, password, members, treasury."""
    rec = bytearray(TEAM_SIZE)
    rec[0] = leader
    rec[1] = len(name)
    rec[2:2 + len(name)] = name.encode("cp437")
    rec[32] = 2
    rec[33:35] = b"pw"
    for m in members:
        rec[41 + m] = 1
    rec[TREASURY:TREASURY + 10] = extended(treasury)
    return bytes(rec)


class TeamGame(Game):
    """A game with kelvane in doors/kelvane/ (its configuration and team
    file there), as its setup leaves it."""

    def __init__(self, players, teams):
        super().__init__(players)
        self.door = self.install("kelvane")
        write_lines(os.path.join(self.door, "kelvane.cfg"), [self.path + "/", ""])
        with open(os.path.join(self.door, "teamfile.dat"), "wb") as f:
            f.write(b"".join(teams))

    def visit(self, node, record, name):
        return start_door(os.path.join(self.door, "kelvane"), self.path, how="info", node=node,
                          record=record, user=name, args=(str(node),))

    def treasuries(self):
        with open(os.path.join(self.door, "teamfile.dat"), "rb") as f:
            data = f.read()
        return [from_extended(data[at + TREASURY:at + TREASURY + 10]) for at in range(0, len(data), TEAM_SIZE)]


@requires("kelvane")
class TwoNodesOnOneTeam(unittest.TestCase):
    def ann_and_bob_at_the_safe(self, players, teams):
        """Ann (record 0) on node 1 and Bob (record 1) on node 2, both in
        the treasury of their team, which holds 1,000 gold."""
        game = self.enterContext(TeamGame(players, teams))
        one = self.enterContext(game.visit(1, 0, "Ann"))
        two = self.enterContext(game.visit(2, 1, "Bob"))
        for caller in (one, two):
            caller.wait_for("Team Options")
            caller.send("M")
            caller.wait_for("Management Options")
            caller.send("Y")
            caller.wait_for("Gold In Safe: 1,000")
        return game, one, two

    def play(self, first_to_leave):
        game, one, two = self.ann_and_bob_at_the_safe(
            [Player(name="Ann", level=3, gold=500), Player(name="Bob", level=3, gold=0),
             Player(name="Cid", level=2, gold=0)],
            [team("Other", [2], 2, 7), team("Crew", [0, 1], 0, 1000)])

        one.send("D")
        one.wait_for("AMOUNT:")
        one.send("100\r")
        one.wait_for("Gold In Hand: 400  Gold In Safe: 1,100")
        # One key on node 2 draws its treasury again, with the deposit.
        two.send("x")
        two.wait_for("Gold In Safe: 1,100")

        two.send("W")
        two.wait_for("AMOUNT:")
        two.send("40\r")
        two.wait_for("Done!")
        two.send(" ")
        two.wait_for("Gold In Hand: 40  Gold In Safe: 1,060")
        one.send("x")
        one.wait_for("Gold In Hand: 400  Gold In Safe: 1,060")

        for caller in (one, two) if first_to_leave == 1 else (two, one):
            caller.send("R")
            caller.wait_for("You close the safe")
            caller.send(" ")
            caller.wait_for("Management Options")
            caller.send("Q")
            caller.wait_for("Team Options")
            caller.send("Q")
            self.assertEqual(caller.exit_code(), 0)

        self.assertEqual(game.treasuries(), [7, 1060])
        self.assertEqual([p.gold for p in game.players()], [400, 40, 0])
        self.assertEqual([n for n in os.listdir(game.path) if n.lower().startswith("tup")], [])

    def test_a_caller_who_drops_keeps_a_team_mates_later_deposit(self):
        game, one, two = self.ann_and_bob_at_the_safe(
            [Player(name="Ann", level=3, gold=500), Player(name="Bob", level=3, gold=90)],
            [team("Crew", [0, 1], 0, 1000)])
        # Node 2 deposits and leaves; node 1 never presses another key, so
        # its copy of the team never sees the deposit, and then it drops.
        two.send("D")
        two.wait_for("AMOUNT:")
        two.send("1\r")
        two.wait_for("Gold In Hand: 0  Gold In Safe: 1,090")
        two.send("R")
        two.wait_for("You close the safe")
        two.send(" Q")
        two.wait_for("Team Options")
        two.send("Q")
        self.assertEqual(two.exit_code(), 0)
        one.hang_up()
        one.proc.wait(timeout=10)
        self.assertEqual(game.treasuries(), [1090])
        self.assertEqual([p.gold for p in game.players()], [500, 0])

    def test_node_one_leaves_first(self):
        self.play(first_to_leave=1)

    def test_node_two_leaves_first(self):
        self.play(first_to_leave=2)


MAIL_SEPARATOR = "`.`0" + "-=" * 37 + "-`2"
NEWS_SEPARATOR = "`." + " " * 32 + "`2-`0=`2-`0=`2-`0=`2-"


def attack_result(won, opponent, team_name, amount):
    return ["`.  `%TEAM ATTACK RESULTS!", MAIL_SEPARATOR,
            ("`.  `2You have killed `0" if won else "`.  `2You have been killed by `0") + opponent +
            " `2(`0" + team_name + "`2)!",
            ("`.  `2You receive `$" if won else "`.  `2You lose `$") + amount + " `2experience!", ""]


@requires("kelvane")
class TeamBattle(unittest.TestCase):
    def test_a_battle_of_two_duels_mails_every_fighter_and_writes_the_news(self):
        # Strength 100 against 1 hit point wins at the first strike, whatever
        # the draws; strikes of at most 2 cannot fell 50 hit points first.
        def strong(name, experience):
            return Player(name=name, level=8, strength=100, hit_max=50, experience=experience)

        def weak(name, experience):
            return Player(name=name, level=3, strength=1, hit_max=1, experience=experience)

        game = self.enterContext(TeamGame(
            [strong("Ann", 10), strong("Bo", 20), weak("Rex", 1000), weak("Sly", 2000)],
            [team("Crew", [0, 1], 0, 0), team("Wolves", [2, 3], 2, 0)]))
        ann = self.enterContext(game.visit(1, 0, "Ann"))
        for wait, keys in (("Your command, Ann?", "A"), ("Action Options", "A"),
                           ("(A)ttack Another Team", "A"), ("Which team (Q to Quit, ? to List)?", "2\r"),
                           ("Are you sure you want to attack Wolves? [N]:", "Y"),
                           ("You look over, and square off against Rex", " "), ("Your Choice, Ann?", "A"),
                           ("You receive 600 experience!", " "), ("Bo received 1,200 experience!", " "),
                           ("Action Options", "Q"), ("Team Options", "Q")):
            ann.wait_for(wait)
            ann.send(keys)
        self.assertEqual(ann.exit_code(), 0)

        self.assertEqual([(p.experience, p.dead) for p in game.players()],
                         [(610, 0), (1220, 0), (900, 5), (1800, 5)])
        mails = [harness.read_lines(game.file("mail%d.dat" % n)) for n in range(4)]
        self.assertEqual(mails[0], ["`."] + attack_result(True, "Rex", "Wolves", "600"))
        self.assertEqual(mails[1], ["`."] + attack_result(True, "Sly", "Wolves", "1,200"))
        self.assertEqual(mails[2], ["`."] + attack_result(False, "Ann", "Crew", "100"))
        self.assertEqual(mails[3], ["`."] + attack_result(False, "Bo", "Crew", "200"))
        self.assertEqual(harness.read_lines(game.file("lognow.txt")),
                         ["`.  `%Crew `2has initiated a team fight against `0Wolves`2!",
                          "`.  `5Ann `2(`0Crew`2) has killed `5Rex`2!",
                          "`.  `5Bo `2(`0Crew`2) has killed `5Sly`2!", NEWS_SEPARATOR])


@requires("kelvane", "sandbox")
class FoundJoinAndWriteOnTheSampleGame(unittest.TestCase):
    def setUp(self):
        tmp = tempfile.TemporaryDirectory(prefix="drakmoor-kelvane-")
        self.addCleanup(tmp.cleanup)
        self.game = os.path.join(tmp.name, "game")
        made = harness.sandbox("init", self.game)
        self.assertEqual(made.returncode, 0, made.stderr)
        self.server = harness.SandboxServer(self.game)
        self.addCleanup(self.server.stop)

    def enter(self, character, name):
        """A caller on the node server who picks a character by its number
        and then the team module, up to its management menu."""
        caller = self.server.connect(name)
        caller.wait_for("Who plays?")
        caller.send("%d\r" % character)
        caller.wait_for("Team Options")  # the module list's first entry
        caller.send("1\r")
        caller.wait_for("Your command, " + name)
        caller.send("M")
        caller.wait_for("Management Options")
        return caller

    def test_a_team_founded_on_one_node_is_joined_on_another_messaged_and_ranked(self):
        eamon = self.enter(5, "Eamon")
        eamon.send("C")
        eamon.wait_for("for the house. [N]:")
        eamon.send("Y")
        eamon.wait_for("What will the name of the team be?")
        eamon.send("Night Owls\r")
        eamon.wait_for("(8 Letters Max)?")
        eamon.send("hoot\r")
        eamon.wait_for("Is this correct? [N]:")
        eamon.send("YL")
        eamon.wait_for("Night Owls Player Listing")
        eamon.send("q\r")

        brenna = self.enter(2, "Brenna")
        brenna.send("J")
        brenna.wait_for("  3 Night Owls")
        brenna.send("3\r")
        brenna.wait_for("Please enter the password for Night Owls:")
        brenna.send("HOOT\r")
        brenna.wait_for("Congratulations!  You're now a member of Night Owls!")
        brenna.send(" ")

        # One key on Eamon's node and Brenna is among his team mates.
        eamon.send("L")
        eamon.wait_for("    1 Brenna")
        eamon.send("q\r")

        brenna.send("S")
        brenna.wait_for("Enter Your Text Here:")
        brenna.send("Meet me at the inn.\r\r")
        brenna.wait_for("Your command, Brenna?")
        brenna.send("D")
        brenna.wait_for("[L]ist or [R]ank?")
        brenna.send("R")
        # In file order, after the two sample teams: no gold in the safe yet,
        # Eamon's 21,000 and Brenna's 40 experience.
        brenna.wait_for("    " + "Night Owls".ljust(25) + "   " + "0".rjust(14) + " " * 14 + "21,040".rjust(14))
        ranking = brenna.text()
        at = [ranking.index(name) for name in ("The Iron Wolves", "Moonlit Blades", "Night Owls")]
        self.assertEqual(at, sorted(at))

        for caller in (brenna, eamon):
            caller.send(" Q")
            caller.wait_for("Team Options")
            caller.send("Q")
            caller.wait_for("ended with exit code 0")

        players = harness.read_players(os.path.join(self.game, "player.dat"))
        self.assertEqual(players[5].gold, 64000 - 50000)
        for record in (1, 5):  # every member, the sender too
            mail = harness.read_lines(os.path.join(self.game, "mail%d.dat" % record))
            self.assertEqual(mail[:2], ["`.", "`.  `2Team Message From `0Brenna`2!"])
            self.assertTrue(mail[2].startswith("`.`0-=-=-="), mail)
            self.assertEqual(mail[3:], ["`.  Meet me at the inn.", ""])
        with open(os.path.join(self.game, "doors", "kelvane", "teamfile.dat"), "rb") as f:
            data = f.read()
        self.assertEqual(len(data), 3 * TEAM_SIZE)
        owls = data[2 * TEAM_SIZE:]
        self.assertEqual((owls[0], owls[1:12], owls[32:37]), (5, bytes([10]) + b"Night Owls", bytes([4]) + b"hoot"))
        self.assertEqual([i for i in range(150) if owls[41 + i]], [1, 5])

if __name__ == "__main__":
    unittest.main()


@requires("kelvane")
class ARoomForTheNight(unittest.TestCase):
    def test_a_caller_who_stays_the_night_sleeps_in_the_team_house(self):
        game = self.enterContext(TeamGame(
            [Player(name="Ann", level=3, online=1), Player(name="Bob", level=3)],
            [team("Crew", [0, 1], 0, 0)]))
        ann = self.enterContext(game.visit(1, 0, "Ann"))
        for wait, keys in (("Your command, Ann?", "A"), ("Action Options", "G"),
                           ("Do you want to stay for the night? [Y]:", "\r")):
            ann.wait_for(wait)
            ann.send(keys)
        ann.wait_for("RETURNING TO THE MUNDANE WORLD...")
        self.assertEqual(ann.exit_code(), 255)

        self.assertEqual(harness.read_lines(game.file("out.0")),
                         ["`.`2is asleep in the `0Crew`2 team house.",
                          os.path.join(game.door, "kelvane") + " *"])
        self.assertEqual(game.players()[0].online, 0)
        with open(os.path.join(game.door, "teamfile.dat"), "rb") as f:
            crew = f.read()
        asleep = 191  # the asleep flags follow the 150 member flags
        self.assertEqual(crew[asleep:asleep + 2], b"\x01\x00")
