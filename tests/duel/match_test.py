#!/usr/bin/env python3
"""Short matches through the match harness (tools/duel):

- rookery-uci against itself at a node limit, two games at once: every game
  in the PGN replays legally from its start, ends as its result says, and
  each opening is played twice with the colours swapped; the summary agrees
  with the PGN;
- engines that misbehave on purpose (tests/duel/fake_uci.py): each fault
  loses the game and is counted against the engine that made it;
- the SPRT stops at the pair where the test decides;
- rookery in its xboard mode, an engine of the old protocol that takes no
  FEN (the openings reach it as moves), against rookery-uci at a fixed depth;
- with fairymax present, rookery-uci against it through the xboard
  protocol at a short clock (fairymax's own faults are not failures).

    match_test.py ROOKERY_UCI ROOKERY [FAIRYMAX]
"""

import importlib.machinery
import importlib.util
import os
import re
import subprocess
import sys
import tempfile
import types
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
TOOLS = os.path.join(HERE, "..", "..", "tools")
sys.path.insert(0, TOOLS)
import duel_chess as chess  # noqa: E402

DUEL = os.path.join(TOOLS, "duel")
FAKE = os.path.join(HERE, "fake_uci.py")
ROOKERY_UCI = None
ROOKERY = None
FAIRYMAX = None

OPENINGS = """\
# two starts, one with Black to move
rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - c0 "1. e4";
r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - c0 "1. e4 e5 2. Nf3 Nc6";
"""


def run_duel(args, workdir):
    openings = os.path.join(workdir, "openings.epd")
    with open(openings, "w") as f:
        f.write(OPENINGS)
    pgn = os.path.join(workdir, "games.pgn")
    proc = subprocess.run([sys.executable, DUEL, "--openings", openings, "--pgn", pgn] + args,
                          capture_output=True, text=True, timeout=120)
    with open(pgn) as f:
        return proc, f.read()


def read_pgn(text):
    games = []
    for chunk in re.split(r"\n\n(?=\[)", text.strip()):
        tags = dict(re.findall(r'^\[(\w+) "(.*)"\]$', chunk, re.MULTILINE))
        body = " ".join(line for line in chunk.splitlines() if not line.startswith("["))
        comments = re.findall(r"\{([^}]*)\}", body)
        sans = [w for w in re.sub(r"\{[^}]*\}", " ", body).split()
                if not re.fullmatch(r"\d+\.+|1-0|0-1|1/2-1/2|\*", w)]
        games.append({"tags": tags, "sans": sans, "ending": comments[-1] if comments else ""})
    return games


def replay(test, game):
    """Play the game's moves through the rules; the last position must end
    the game as its result says when the ending is a rule of chess."""
    pos = chess.Position.from_fen(game["tags"].get("FEN", chess.START_FEN))
    keys = [pos.repetition_key()]
    for i, san in enumerate(game["sans"]):
        test.assertIsNone(chess.game_end(pos, keys), f"moves after the end: {san}")
        move = pos.move_from_san(san)
        test.assertIsNotNone(move, f"illegal move {san} at ply {i + 1}")
        pos = pos.make_move(move)
        keys = [] if pos.halfmove == 0 else keys
        keys.append(pos.repetition_key())
    return chess.game_end(pos, keys)


class SelfPlay(unittest.TestCase):
    def test_rookery_against_itself_at_a_node_limit(self):
        with tempfile.TemporaryDirectory() as workdir:
            proc, pgn = run_duel(["--engine", f"cmd={ROOKERY_UCI}", "name=one",
                                  "--engine", f"cmd={ROOKERY_UCI}", "name=two",
                                  "--nodes", "3000", "--games", "4", "--concurrency", "2"],
                                 workdir)
        self.assertEqual(proc.returncode, 0, proc.stderr)
        games = sorted(read_pgn(pgn), key=lambda g: int(g["tags"]["Round"]))
        self.assertEqual([g["tags"]["Round"] for g in games], ["1", "2", "3", "4"])
        points = 0.0
        for game in games:
            with self.subTest(round=game["tags"]["Round"]):
                tags = game["tags"]
                end = replay(self, game)
                self.assertIsNotNone(end, f"game stopped early: {game['ending']}")
                self.assertEqual(end[0], tags["Result"])
                self.assertEqual(tags["Termination"], "normal")
                self.assertEqual(int(tags["PlyCount"]), len(game["sans"]))
                score = {"1-0": 1, "0-1": 0, "1/2-1/2": 0.5}[tags["Result"]]
                points += score if tags["White"] == "one" else 1 - score
        # Each opening twice, colours swapped.
        for a, b in ((games[0], games[1]), (games[2], games[3])):
            self.assertEqual(a["tags"]["FEN"], b["tags"]["FEN"])
            self.assertEqual((a["tags"]["White"], a["tags"]["Black"]),
                             (b["tags"]["Black"], b["tags"]["White"]))
        self.assertEqual(games[0]["tags"]["White"], "one")
        self.assertIn(f"Score: {points:g}/4", proc.stdout)
        self.assertIn("one: time losses 0, illegal moves 0, false claims 0, crashes 0, stalls 0",
                      proc.stdout)
        self.assertEqual(len(re.findall(r"^\[\d/4\] game", proc.stdout, re.MULTILINE)), 4)


class Referee(unittest.TestCase):
    def test_each_fault_loses_and_is_counted(self):
        # mode of the faulty engine, limit, what the game's ending says,
        # the Termination tag and the count that goes up.
        cases = [
            ("illegal", ["--nodes", "1"], "makes an illegal move: a1a1", "rules infraction",
             "illegal moves 2"),
            ("nomove", ["--nodes", "1"], "makes an illegal move: (none)", "rules infraction",
             "illegal moves 2"),
            ("slow", ["--tc", "1+0.1"], "loses on time", "time forfeit", "time losses 2"),
            ("crash", ["--nodes", "1"], "disconnects", "abandoned", "crashes 2"),
            ("silent", ["--nodes", "1", "--move-timeout", "1"], "stalls", "abandoned",
             "stalls 2"),
        ]
        for mode, limit, ending, termination, count in cases:
            with self.subTest(mode=mode), tempfile.TemporaryDirectory() as workdir:
                proc, pgn = run_duel(["--engine", f"cmd={FAKE} good", "name=good",
                                      "--engine", f"cmd={FAKE} {mode} 3", "name=bad",
                                      "--games", "2"] + limit, workdir)
                self.assertEqual(proc.returncode, 0, proc.stderr)
                games = read_pgn(pgn)
                self.assertEqual(len(games), 2)
                for game in games:
                    self.assertIn(ending, game["ending"])
                    self.assertEqual(game["tags"]["Termination"], termination)
                    # the faulty engine loses with either colour
                    self.assertEqual(game["tags"]["Result"],
                                     "1-0" if game["tags"]["Black"] == "bad" else "0-1")
                    # its three good moves are in the game, the fault is not
                    self.assertEqual(len(game["sans"]), 3 + (game["tags"]["White"] == "good"))
                self.assertIn("Score: 2/2", proc.stdout)
                faults = re.search(r"^bad: time losses.*$", proc.stdout, re.MULTILINE)
                self.assertIsNotNone(faults, proc.stdout)
                self.assertIn(count, faults.group(0))
                self.assertIn("good: time losses 0, illegal moves 0, false claims 0, "
                              "crashes 0, stalls 0", proc.stdout)

    def test_bad_command_lines_are_refused(self):
        cases = [
            ["--engine", f"cmd={FAKE}", "--engine", f"cmd={FAKE}"],                  # no limit
            ["--engine", f"cmd={FAKE}", "--nodes", "10"],                            # one engine
            ["--engine", "cmd=/nonexistent/engine", "--engine", f"cmd={FAKE}", "--nodes", "1"],
            ["--engine", f"cmd={FAKE}", "bogus", "--engine", f"cmd={FAKE}", "--nodes", "1"],
            ["--engine", f"cmd={FAKE}", "--engine", f"cmd={FAKE}", "--tc", "fast"],
            ["--engine", f"cmd={FAKE}", "--engine", f"cmd={FAKE}", "--nodes", "1",
             "--sprt", "5", "0", "0.05", "0.05"],
        ]
        for args in cases:
            with self.subTest(args=args):
                proc = subprocess.run([sys.executable, DUEL] + args, capture_output=True,
                                      text=True, timeout=30)
                self.assertEqual(proc.returncode, 2, proc.stdout + proc.stderr)


def load_duel():
    """The harness as a module (its file has no .py ending)."""
    loader = importlib.machinery.SourceFileLoader("duel_main", DUEL)
    module_plan = importlib.util.spec_from_loader("duel_main", loader)
    duel = importlib.util.module_from_spec(module_plan)
    loader.exec_module(duel)
    return duel


class Resuming(unittest.TestCase):
    def test_a_match_goes_on_with_the_games_not_played_and_reports_from_its_file(self):
        engines = ["--engine", f"cmd={FAKE} good", "name=x", "--engine", f"cmd={FAKE} illegal 3",
                   "name=y", "--nodes", "1"]
        with tempfile.TemporaryDirectory() as workdir:
            proc, pgn = run_duel(engines + ["--games", "4"], workdir)
            self.assertEqual(proc.returncode, 0, proc.stderr)
            # As if the run had stopped before game 2: its record is gone.
            games = re.split(r"\n\n(?=\[Event)", pgn.strip())
            kept = [g for g in games if '[Round "2"]' not in g]
            self.assertEqual(len(kept), 3)
            path = os.path.join(workdir, "games.pgn")
            with open(path, "w") as f:
                f.write("\n\n".join(kept) + "\n\n")
            proc = subprocess.run([sys.executable, DUEL, "--openings",
                                   os.path.join(workdir, "openings.epd"), "--pgn", path,
                                   "--resume", "--games", "6"] + engines,
                                  capture_output=True, text=True, timeout=60)
            self.assertEqual(proc.returncode, 0, proc.stderr)
            played = re.findall(r"^\[\d+/6\] game (\d+)", proc.stdout, re.MULTILINE)
            self.assertEqual(sorted(played), ["2", "5", "6"])
            self.assertIn("3 played before", proc.stdout)
            self.assertIn("Score: 6/6", proc.stdout)
            self.assertIn("Pairs [0, 0.5, 1, 1.5, 2 points]: [0, 0, 0, 0, 3]", proc.stdout)
            self.assertIn("y: time losses 0, illegal moves 6", proc.stdout)
            with open(path) as f:
                rounds = sorted(int(r) for r in re.findall(r'\[Round "(\d+)"\]', f.read()))
            self.assertEqual(rounds, [1, 2, 3, 4, 5, 6])
            # The same figures from the file alone.
            proc = subprocess.run([sys.executable, DUEL, "--report", path, "--first", "x"],
                                  capture_output=True, text=True, timeout=60)
            self.assertEqual(proc.returncode, 0, proc.stderr)
            self.assertIn("Score: 6/6", proc.stdout)
            self.assertIn("Pairs [0, 0.5, 1, 1.5, 2 points]: [0, 0, 0, 0, 3]", proc.stdout)
            self.assertIn("y: time losses 0, illegal moves 6", proc.stdout)
            # Time and depth per move, from the moves' comments: every move
            # of the file counted once, each at the fake engines' depth 1.
            with open(path) as f:
                plies = sum(int(p) for p in re.findall(r'\[PlyCount "(\d+)"\]', f.read()))
            moves = [int(m) for m in re.findall(r"^[xy]: \d+ ms per move, depth 1\.0 \((\d+) "
                                                r"moves\)$", proc.stdout, re.MULTILINE)]
            self.assertEqual(len(moves), 2)
            self.assertEqual(sum(moves), plies)
            # Games of other engines are not taken for this match's.
            proc = subprocess.run([sys.executable, DUEL, "--pgn", path, "--resume",
                                   "--engine", f"cmd={FAKE}", "name=x",
                                   "--engine", f"cmd={FAKE}", "name=z", "--nodes", "1"],
                                  capture_output=True, text=True, timeout=60)
            self.assertEqual(proc.returncode, 2)
            self.assertIn("not of x and z", proc.stderr)


class Adjudicating(unittest.TestCase):
    def test_resign_draw_and_length_rules(self):
        duel = load_duel()
        rules = duel.Adjudication(resign=(3, 400), draw=(30, 2, 10), max_moves=60)
        # scores: each side's own scores, oldest first; fullmove, plies played
        cases = [
            ("White down and Black agrees", [-50, -500, -450, -600], [40, 500, 460, 700],
             40, 60, "0-1"),
            ("Black down, mate scores count", [450, 800, "M5"], [-420, -900, "-M4"],
             40, 60, "1-0"),
            ("the winner does not agree", [-500, -450, -600], [500, 300, 700], 40, 60, None),
            ("too few moves", [-500, -600], [500, 700], 40, 60, None),
            ("a move without a score", [-500, None, -600], [500, 600, 700], 40, 60, None),
            ("quiet after move 30", [200, 10, -5], [-200, 0, 10], 30, 60, "1/2-1/2"),
            ("quiet before move 30", [200, 10, -5], [-200, 0, 10], 29, 60, None),
            ("one score too far", [200, 10, -5], [-200, 0, 11], 30, 60, None),
            ("game long enough", [50], [-50], 61, 120, "1/2-1/2"),
        ]
        for what, white, black, fullmove, plies, result in cases:
            with self.subTest(what):
                game = types.SimpleNamespace(pos=types.SimpleNamespace(fullmove=fullmove),
                                             moves=[None] * plies)
                scores = {True: [duel.centipawns(v) for v in white],
                          False: [duel.centipawns(v) for v in black]}
                verdict = rules.judge(game, scores)
                self.assertEqual(verdict[0] if verdict else None, result)


class Sprt(unittest.TestCase):
    def test_stops_at_the_deciding_pair(self):
        # The first engine's pairs score 1.5, 1.5, 1.5, 0.5 points, over and
        # over; elo0 0, elo1 20, alpha = beta = 0.05: bounds +-2.944439.
        # Once both kinds have come, the two-outcome distributions are fixed
        # (see the statistics test): each 1.5 adds ln(0.557501 / 0.5) = 0.108856,
        # each 0.5 adds ln(0.442499 / 0.5) = -0.122170 to the LLR.
        # After 54 pairs (41 and 13): 4.463113 - 1.588212 = 2.874901: not yet;
        # after 55 (42 and 13): 4.571970 - 1.588212 = 2.983757 > 2.944439.
        # So the test stops after 110 games with H1.
        duel = load_duel()
        args = types.SimpleNamespace(pgn=None, pgn_append=False, games=1000,
                                     sprt=[0, 20, 0.05, 0.05], event="test")
        engines = [types.SimpleNamespace(name=n, limits=None) for n in ("a", "b")]
        match = duel.Match(args, engines, ["-"])
        match.progress = lambda *a: None
        pair_results = [("1-0", "1/2-1/2"), ("1-0", "1/2-1/2"), ("1-0", "1/2-1/2"),
                        ("0-1", "1/2-1/2")]   # a's points: 1.5, 1.5, 1.5, 0.5
        played = 0
        while not match.stop.is_set():
            first, second = pair_results[(played // 2) % 4]
            n = played
            result = first if n % 2 == 0 else second
            # even games: a has White; odd games: a has Black, so the
            # results of the pair are a's own as 1-0 / 0-1 seen from White
            if n % 2 == 1:
                result = {"1-0": "0-1", "0-1": "1-0"}.get(result, result)
            outcome = duel.Outcome(result, "x", reason="checkmate")
            white, black = ("a", "b") if n % 2 == 0 else ("b", "a")
            game = types.SimpleNamespace(comments=[], positions=[types.SimpleNamespace(white=True)])
            match.record(n, game, outcome, white, black, n % 2 == 0)
            played += 1
        self.assertEqual(match.verdict, "H1")
        self.assertEqual(played, 110)
        self.assertEqual(match.pentanomial, [0, 13, 0, 42, 0])


class OverXboard(unittest.TestCase):
    def check_games(self, games, names):
        for game in games:
            with self.subTest(round=game["tags"]["Round"]):
                end = replay(self, game)
                if game["ending"].endswith("resigns"):      # rookery's xboard mode resigns
                    end = ("0-1" if game["ending"].startswith("White") else "1-0",)
                self.assertIsNotNone(end, f"game stopped early: {game['ending']}")
                self.assertEqual(end[0], game["tags"]["Result"])
                self.assertEqual(sorted((game["tags"]["White"], game["tags"]["Black"])), names)

    def test_an_old_engine_that_takes_moves_only(self):
        with tempfile.TemporaryDirectory() as workdir:
            proc, pgn = run_duel(["--engine", f"cmd={ROOKERY}", "name=xboard",
                                  "--engine", f"cmd={ROOKERY_UCI}", "name=uci",
                                  "--depth", "3", "--games", "4"], workdir)
        self.assertEqual(proc.returncode, 0, proc.stderr)
        games = read_pgn(pgn)
        self.assertEqual(len(games), 4)
        self.check_games(games, ["uci", "xboard"])
        for name in ("xboard", "uci"):
            self.assertIn(f"{name}: time losses 0, illegal moves 0, false claims 0, crashes 0, "
                          "stalls 0", proc.stdout)


class AgainstFairymax(unittest.TestCase):
    def test_games_through_the_xboard_protocol(self):
        if not FAIRYMAX:
            self.skipTest("fairymax not installed")
        # A wide time margin: this is about the protocol, not about the
        # scheduler of a loaded machine.
        with tempfile.TemporaryDirectory() as workdir:
            proc, pgn = run_duel(["--engine", f"cmd={ROOKERY_UCI}", "name=rookery",
                                  "--engine", f"cmd={FAIRYMAX}", "proto=xboard",
                                  "--tc", "2+0.05", "--timemargin", "1000", "--games", "2"],
                                 workdir)
        self.assertEqual(proc.returncode, 0, proc.stderr)
        games = read_pgn(pgn)
        self.assertEqual(len(games), 2)
        for game in games:
            with self.subTest(round=game["tags"]["Round"]):
                end = replay(self, game)
                # fairymax may lose on time or crash; rookery may not
                if game["tags"]["Termination"] != "normal":
                    self.assertNotIn(("White" if game["tags"]["White"] == "rookery" else "Black"),
                                     game["ending"].split()[0])
                else:
                    self.assertIsNotNone(end)
                    self.assertEqual(end[0], game["tags"]["Result"])
        self.assertIn("rookery: time losses 0, illegal moves 0, false claims 0, crashes 0, "
                      "stalls 0", proc.stdout)


if __name__ == "__main__":
    ROOKERY_UCI, ROOKERY = sys.argv[1], sys.argv[2]
    FAIRYMAX = sys.argv[3] if len(sys.argv) > 3 else None
    unittest.main(argv=sys.argv[:1])
