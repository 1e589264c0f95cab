#!/usr/bin/env python3
"""How tools/match judges a match, without xboard: a test of one engine
fails for that engine's faults and for those that name no engine; the
peer's time losses, forfeits, false claims and crashes are reported, and so
are the engine's own time losses that the machine's load explains.

Each row is a finished game as xboard saves it (the closing comment and
result of the PGN) or a line of xboard's log, and the verdict with rookery,
the first engine, under test: "ok" (a proper ending), "fail" or "report".
"""

import importlib.machinery
import importlib.util
import os
import sys
import tempfile
import unittest

MATCH = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "match")
loader = importlib.machinery.SourceFileLoader("match_tool", MATCH)
match = importlib.util.module_from_spec(importlib.util.spec_from_loader("match_tool", loader))
loader.exec_module(match)

US, PEER = "rookery", "fairymax"

# White, Black, the end of the game's text, verdict.
ENDINGS = [
    (US, PEER, "{White mates} 1-0", "ok"),
    (PEER, US, "{Black resigns} 1-0", "ok"),
    (PEER, US, "{draw 3 rep.} 1/2-1/2", "ok"),
    (US, PEER, "{Stalemate} 1/2-1/2", "ok"),
    # Time losses: the loser's.
    (US, PEER, "{Black wins on time} 0-1", "fail"),
    (PEER, US, "{White wins on time} 1-0", "fail"),
    (PEER, US, "{Black wins on time} 0-1", "report"),
    (US, PEER, "{White wins on time} 1-0", "report"),
    # Forfeits for an illegal move and false claims lose the game too.
    (US, PEER, "{Forfeit due to invalid move: e1e3} 0-1", "fail"),
    (US, PEER, "{Forfeit due to invalid move: d8h4} 1-0", "report"),
    (PEER, US, "{False draw claim} 1-0", "fail"),
    (US, PEER, "{False win claim} 1-0", "report"),
    # Crashes: the loser, or without a result the one engine named.
    (PEER, US, "{rookery exited unexpectedly} 1-0", "fail"),
    (US, PEER, "{rookery exited unexpectedly} *", "fail"),
    (US, PEER, "{fairymax exited unexpectedly} *", "report"),
    (PEER, US, "{White's engine crashed} *", "report"),
    (PEER, US, "{Black's engine crashed} *", "fail"),
    # Nobody can be named: the test fails.
    (US, PEER, "*", "fail"),
    (US, PEER, "{Both flags fell} 1/2-1/2", "fail"),
    (US, PEER, "{rookery and fairymax disconnected} *", "fail"),
    (US, PEER, "{fairymax-2 exited} *", "fail"),
]


def pgn(white, black, end):
    return (f'[Event "test"]\n[White "{white}"]\n[Black "{black}"]\n\n'
            f"1. e4 e5 2. Nf3 Nc6 {end}\n")


def verdict(findings, tested):
    failures, reported = match.judge(findings, tested)
    return "fail" if failures else "report" if reported else "ok"


class JudgingTest(unittest.TestCase):
    def test_game_endings(self):
        for white, black, end, expected in ENDINGS:
            with self.subTest(white=white, black=black, end=end):
                problems, _, _ = match.tally(match.parse_pgn(pgn(white, black, end)), US, PEER)
                self.assertEqual(verdict(problems, US), expected)
                # Without an engine under test every irregular ending fails.
                self.assertEqual(verdict(problems, None), "ok" if expected == "ok" else "fail")

    def test_findings_outside_the_games(self):
        log = ("812 <first : Illegal move: e2e4\n"
               "815 <first : Illegal move: protover 2\n"
               "900 <second: Illegal move (no such piece): e7e5\n")
        with tempfile.NamedTemporaryFile("w", suffix=".debug", delete=False) as f:
            f.write(log)
        try:
            claims = match.scan_debug_log(f.name)
        finally:
            os.unlink(f.name)
        engines = ((US, "rookery"), (PEER, "fairymax"))
        empty = {"first": {"to_moves": [], "other": set()},
                 "second": {"to_moves": [], "other": set()}}
        rows = [
            # (claims, xboard output, engines no longer running, match cut short, verdict)
            (claims, [], [], [], "fail"),   # rookery answered e2e4 with a claim
            ({"first": empty["first"], "second": claims["second"]}, [], [], [], "report"),
            (empty, ["Error: second chess program (fairymax) exited unexpectedly"], [], [], "report"),
            (empty, ["Error: first chess program (rookery) exited unexpectedly"], [], [], "fail"),
            (empty, ["xboard: caught signal 11"], [], [], "fail"),
            (empty, [], [PEER], [], "report"),
            (empty, [], [US], [], "fail"),
            # A match cut short fails, unless the peer alone crashed.
            (empty, [], [], ["only 2 of 4 games were saved"], "fail"),
            (empty, [], [PEER], ["only 2 of 4 games were saved"], "report"),
            (empty, [], [PEER, US], ["match stopped: no engine traffic for 60 s"], "fail"),
        ]
        for i, (found, out, missing, stopped, expected) in enumerate(rows, 1):
            with self.subTest(row=i):
                findings = match.match_findings([], found, out, missing, stopped, engines, US)
                self.assertEqual(verdict(findings, US), expected)
                if expected == "report":
                    # With the peer under test, the same finding fails.
                    findings = match.match_findings([], found, out, missing, stopped, engines, PEER)
                    self.assertEqual(verdict(findings, PEER), "fail")

    def test_time_losses_under_load(self):
        # Game 1: rookery (White) flags with 500 ms on its clock; game 2:
        # fairymax flags; game 3: rookery flags again. xboard's log gives
        # the moves' clocks, the samples the CPU waits (seconds, total ms).
        log = ["1000 >first : time 50\n", "1000 >first : otim 80\n", "1000 >first : e2e4\n",
               "1520 >first : result 0-1 {White loses on time}\n",
               "3000 >second: time 40\n", "3420 >first : result 1-0 {Black loses on time}\n",
               "5000 >first : time 30\n", "5310 >first : result 0-1 {White loses on time}\n"]
        lost = match.lost_moves(log, "first")
        self.assertEqual(lost, [(1000, 500, 1520), (1000, 500, 3420), (5000, 300, 5310)])
        games = match.parse_pgn(pgn(US, PEER, "{White loses on time} 0-1") + "\n"
                                + pgn(US, PEER, "{Black loses on time} 1-0") + "\n"
                                + pgn(US, PEER, "{White loses on time} 0-1"))
        problems, _, _ = match.tally(games, US, PEER)
        # The engine waited 400 of 520 ms for a CPU on its first lost move,
        # 20 of 310 on the last: the first is the load's, the last its own.
        samples = [(0.9, 0.0), (1.1, 0.0), (1.5, 400.0), (1.6, 400.0), (5.0, 400.0), (5.4, 420.0)]
        charged = match.charge_load(problems, games, US, lost, samples)
        self.assertEqual([who for who, _ in charged], [match.LOAD, PEER, US])
        failures, reported = match.judge(charged, US)
        self.assertEqual(len(failures), 1)
        self.assertIn("game 3", failures[0])
        self.assertEqual(len(reported), 2)
        # Without samples around the move nothing is forgiven.
        charged = match.charge_load(problems, games, US, lost, [])
        self.assertEqual([who for who, _ in charged], [US, PEER, US])


if __name__ == "__main__":
    sys.exit(unittest.main())
