"""kelvane's treasury under load and under kills: sixteen nodes depositing
into one safe at once lose nothing; nodes killed with SIGKILL at random
moments while they deposit and withdraw never create gold (the gold in
hand, in the banks and in the safes together never grows), and the next
caller gets in within 2 s, the killed node's locks broken.

The kill rounds are seeded: each run plays a new seed, DRAKMOOR_KILL_SEED=<n>
replays one, and a failure names it."""
import os
import random
import time
import unittest

from harness import Player, requires
from test_kelvane import TeamGame, team

NODES = 16
DEPOSIT = 25
DEPOSITS_EACH = 3

KILL_ROUNDS = 4
NODES_PER_ROUND = 6
NEXT_CALLER_WITHIN = 2.0


def at_the_safe(callers):
    """Takes every caller from the start to the treasury, all at once: each
    step is sent to all before any answer is awaited."""
    for keys, screen in (("", "Team Options"), ("M", "Management Options"), ("Y", "Gold In Safe")):
        for caller in callers:
            caller.send(keys)
        for caller in callers:
            caller.wait_for(screen, timeout=15)


def gold_in_game(game):
    return sum(p.gold + p.bank for p in game.players()) + sum(game.treasuries())


@requires("kelvane")
class SixteenNodesAtOneSafe(unittest.TestCase):
    def test_deposits_made_at_once_all_reach_the_safe(self):
        players = [Player(name="Member%d" % i, level=3, gold=1000, hit_points=20, hit_max=20)
                   for i in range(NODES)]
        game = self.enterContext(TeamGame(players, [team("Crew", range(NODES), 0, 5000)]))
        callers = [self.enterContext(game.visit(i + 1, i, "Member%d" % i)) for i in range(NODES)]
        at_the_safe(callers)
        for n in range(1, DEPOSITS_EACH + 1):
            for caller in callers:
                caller.send("D")
            for caller in callers:
                caller.wait_for("AMOUNT:")
            for caller in callers:
                caller.send("%d\r" % DEPOSIT)
            for caller in callers:
                caller.wait_for("Gold In Hand: %d  " % (1000 - n * DEPOSIT))
        for caller in callers:
            caller.send("R Q")
        for caller in callers:
            caller.wait_for("Team Options")
            caller.send("Q")
        for caller in callers:
            self.assertEqual(caller.exit_code(), 0)

        self.assertEqual(game.treasuries(), [5000 + NODES * DEPOSITS_EACH * DEPOSIT])
        self.assertEqual([p.gold for p in game.players()], [1000 - DEPOSITS_EACH * DEPOSIT] * NODES)


@requires("kelvane")
class NodesKilledDuringTreasuryMoves(unittest.TestCase):
    def test_a_killed_node_never_creates_gold_and_the_next_caller_gets_in(self):
        seed = int(os.environ.get("DRAKMOOR_KILL_SEED") or random.SystemRandom().randrange(1 << 30))
        what = "seed %d (DRAKMOOR_KILL_SEED=%d replays it)" % (seed, seed)
        rng = random.Random(seed)
        members = NODES_PER_ROUND + 1  # one more for the caller after each round
        players = [Player(name="Member%d" % i, level=3, gold=800, bank=100, hit_points=20, hit_max=20)
                   for i in range(members)]
        game = self.enterContext(TeamGame(players, [team("Crew", range(members), 0, 3000)]))
        start = gold_in_game(game)
        safes_seen = set()

        for round_no in range(KILL_ROUNDS):
            callers = [game.visit(i + 1, i, "Member%d" % i) for i in range(NODES_PER_ROUND)]
            try:
                at_the_safe(callers)
                now = time.monotonic()
                kill_at = [now + rng.uniform(0.1, 2.5) for _ in callers]
                steps = [0] * len(callers)
                live = set(range(len(callers)))
                while live:
                    i = rng.choice(sorted(live))
                    caller = callers[i]
                    if time.monotonic() >= kill_at[i]:
                        caller.proc.kill()
                        caller.proc.wait()
                        caller.hang_up()
                        live.discard(i)
                        continue
                    amount = rng.randrange(2, 60)
                    caller.send(["D", "%d\r" % amount, "W", "%d\r" % amount, " "][steps[i] % 5])
                    steps[i] += 1
                    caller.pump(rng.choice([0, 0.005, 0.02]))
            finally:
                for caller in callers:
                    caller.close()

            now_in_game = gold_in_game(game)
            safes_seen.add(game.treasuries()[0])
            self.assertLessEqual(now_in_game, start, "%s: round %d made %d gold out of nothing" %
                                 (what, round_no + 1, now_in_game - start))

            # The next caller meets the killed nodes' locks and breaks them.
            began = time.monotonic()
            with game.visit(NODES_PER_ROUND + 1, NODES_PER_ROUND, "Member%d" % NODES_PER_ROUND) as next_caller:
                next_caller.wait_for("Team Options", timeout=NEXT_CALLER_WITHIN)
                self.assertLessEqual(time.monotonic() - began, NEXT_CALLER_WITHIN, what)
                next_caller.send("Q")
                self.assertEqual(next_caller.exit_code(), 0, what)

        # The rounds did move gold: a test whose nodes were all killed before
        # their first move would prove nothing.
        self.assertNotEqual(safes_seen, {3000.0}, "%s: no treasury move was made" % what)


if __name__ == "__main__":
    unittest.main()
