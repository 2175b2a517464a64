"""A damaged or cut-short data file of each program is told to the sysop:
in ERROR.LOG where the program keeps one (kelvane, orvtime), otherwise on
standard error, which the BBS logs. What the file held is never lost to a
rewrite from the part that could be read."""
import os
import unittest

import harness
import test_grumbold
import test_kelvane
import test_lottery
import test_orvtime
import test_runelot
from harness import Player, requires, write_lines

CALLER = 0


def visit_and_hang_up(visit, node, record, ready=None):
    """A caller who hangs up once ready is on the screen (without it, once
    the program has ended by itself); the program's exit code and what it
    wrote on its standard output and error."""
    with visit(node, record) as caller:
        if ready:
            caller.wait_for(ready, timeout=15)
        else:
            caller.exit_code(timeout=15)
        caller.hang_up()
        code = caller.exit_code(timeout=5)
        with open(caller.log_path, "rb") as f:
            return code, f.read().decode("cp437")


def cut(path, size):
    with open(path, "rb") as f:
        data = f.read()
    with open(path, "wb") as f:
        f.write(data[:size])
    return data[:size]


def read(path):
    with open(path, "rb") as f:
        return f.read()


def error_log(game):
    path = harness.find_file(game.path, "ERROR.LOG")
    return read(path).decode("cp437") if os.path.exists(path) else ""


@requires("kelvane", "orvtime", "lottery", "runelot", "grumbold")
class DamagedFiles(unittest.TestCase):
    def kelvane(self):
        players = [Player(name=n, level=3, gold=100) for n in ("Ann", "Bob", "Cid")]
        game = self.enterContext(test_kelvane.TeamGame(
            players, [test_kelvane.team("Crew", [0, 1], 0, 100), test_kelvane.team("Two", [2], 2, 50)]))
        visit = lambda node, record: game.visit(node, record, "Someone")
        visit_and_hang_up(visit, 2, 2, "Team Options")
        return game, visit

    def test_kelvane_team_file_cut_short_is_logged_and_left_as_it_is(self):
        game, visit = self.kelvane()
        team_file = os.path.join(game.door, "teamfile.dat")
        damaged = cut(team_file, test_kelvane.TEAM_SIZE + 200)
        visit_and_hang_up(visit, 1, CALLER, "Team Options")
        self.assertIn("teamfile.dat is damaged: %d bytes" % len(damaged), error_log(game))
        self.assertEqual(read(team_file), damaged)

    def test_kelvane_allowance_table_cut_short_is_logged(self):
        game, visit = self.kelvane()
        cut(game.file("teamdraw.dat"), 500)
        visit_and_hang_up(visit, 1, CALLER, "Team Options")
        self.assertIn("teamdraw.dat is damaged", error_log(game))
        self.assertEqual(len(read(game.file("teamdraw.dat"))), 900)

    def test_orvtime_data_file_cut_short_is_logged_and_keeps_what_it_held(self):
        game = self.enterContext(test_orvtime.CaveGame(test_orvtime.bo_ann_and_cy()))
        visit = lambda node, record: game.visit(node, record, "Someone")
        visit_and_hang_up(visit, 2, 2, "Shall you enter?")
        data = os.path.join(game.door, "orvtime.dat")
        damaged = cut(data, 300)
        visit_and_hang_up(visit, 1, CALLER, "Shall you enter?")
        self.assertIn("orvtime.dat is damaged: 300 bytes, not 406.", error_log(game))
        after = read(data)
        self.assertEqual(len(after), test_orvtime.CONFIG_SIZE)
        flags = test_orvtime.PLAYED
        self.assertEqual(after[flags:300][1:], damaged[flags:][1:], "the other callers' flags it held")

    def test_grumbold_data_file_cut_short_is_told_on_standard_error(self):
        game = self.enterContext(test_grumbold.NeighbourGame(
            [test_grumbold.player(i, n) for i, n in enumerate(["Ann", "Bob", "Cid"])]))
        visit_and_hang_up(game.visit, 2, 2, "You decide to...")
        cut(os.path.join(game.door, "GRUMBOLD.DAT"), 700)
        _, output = visit_and_hang_up(game.visit, 1, CALLER, "You decide to...")
        self.assertIn("grumbold: GRUMBOLD.DAT is damaged: 700 bytes, not 1322.", output)

    def test_runelot_flags_cut_short_are_told_and_only_the_callers_byte_is_written(self):
        game = self.enterContext(test_runelot.LottoGame(test_runelot.three_players()))
        visit_and_hang_up(game.visit, 2, 2, "narrow path")
        flags = os.path.join(game.door, "runeplay.dat")
        with open(flags, "wb") as f:
            f.write(bytes([0, 0, 1, 1, 0, 1, 0, 1, 1, 0]))
        _, output = visit_and_hang_up(game.visit, 1, CALLER, "narrow path")
        self.assertIn("runelot: runeplay.dat is damaged: 10 bytes, not 150.", output)
        self.assertEqual(read(flags)[1:], bytes([0, 1, 1, 0, 1, 0, 1, 1, 0]))

    def test_runelot_configuration_with_a_bad_day_ends_with_the_error_told_and_unchanged(self):
        game = self.enterContext(test_runelot.LottoGame(test_runelot.three_players()))
        config = os.path.join(game.door, "runelot.dat")
        write_lines(config, [game.path + "/", "1x"])
        before = read(config)
        code, output = visit_and_hang_up(game.visit, 1, CALLER)
        self.assertEqual(code, 106)
        self.assertIn("runelot: Runtime error 106", output)
        self.assertEqual(read(config), before)

    def test_lottery_player_file_cut_short_ends_with_the_error_told_and_unchanged(self):
        game = self.enterContext(test_lottery.LotteryGame(
            [harness.patterned_player(i, name=n, gold=500) for i, n in enumerate(["Ann", "Bob", "Cid"])]))
        damaged = cut(game.file("player.dat"), 100)
        code, output = visit_and_hang_up(lambda node, record: game.visit(node, record, "Ann"), 1, CALLER)
        self.assertEqual(code, 100)
        self.assertIn("lottery: Runtime error 100", output)
        self.assertEqual(read(game.file("player.dat")), damaged)


if __name__ == "__main__":
    unittest.main()
