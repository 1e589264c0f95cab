#!/usr/bin/env python3
"""The match harness's statistics, checked against examples worked by hand,
and its referee's rules of chess."""

import math
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import duel_chess as chess  # noqa: E402
import duel_stats as stats  # noqa: E402


class Statistics(unittest.TestCase):
    def test_score_elo_and_interval_per_game(self):
        # 60 wins, 20 draws, 20 losses in 100 games.
        # score = (60 + 20/2) / 100 = 0.7
        # Elo = -400 log10(1/0.7 - 1) = -400 log10(0.428571) = -400 * -0.367977 = +147.19
        # variance per game = (60 * 0.3^2 + 20 * 0.2^2 + 20 * 0.7^2) / 100
        #                   = (5.4 + 0.8 + 9.8) / 100 = 0.16
        # standard error = sqrt(0.16 / 100) = 0.04; margin = 1.96 * 0.04 = 0.0784
        # low:  Elo(0.6216) = -400 log10(1/0.6216 - 1) = -400 log10(0.60875) = +86.2
        # high: Elo(0.7784) = -400 log10(1/0.7784 - 1) = -400 log10(0.28469) = +218.3
        elo, low, high = stats.elo_interval(*stats.trinomial(60, 20, 20))
        self.assertAlmostEqual(elo, 147.19, places=1)
        self.assertAlmostEqual(low, 86.2, delta=0.1)
        self.assertAlmostEqual(high, 218.3, delta=0.1)

    def test_interval_per_pair(self):
        # Pairs scoring 0, 0.5, 1, 1.5, 2 points: [2, 10, 40, 30, 18], 100 pairs.
        # Per pair, scored 0..1: mean = (10*0.25 + 40*0.5 + 30*0.75 + 18) / 100 = 0.63
        # mean of squares = (10*0.0625 + 40*0.25 + 30*0.5625 + 18) / 100 = 0.455
        # variance = 0.455 - 0.63^2 = 0.0581; margin = 1.96 * sqrt(0.0581/100) = 0.047244
        # Elo(0.63) = -400 log10(0.587302) = +92.46
        # Elo(0.582756) = -400 log10(0.715985) = +58.03
        # Elo(0.677244) = -400 log10(0.476571) = +128.74
        elo, low, high = stats.elo_interval(*stats.pentanomial([2, 10, 40, 30, 18]))
        self.assertAlmostEqual(elo, 92.46, delta=0.05)
        self.assertAlmostEqual(low, 58.03, delta=0.05)
        self.assertAlmostEqual(high, 128.74, delta=0.05)

    def test_even_score_all_alike_and_extremes(self):
        self.assertEqual(stats.elo_from_score(0.5), 0)
        self.assertEqual(stats.elo_interval(*stats.trinomial(0, 10, 0)), (0, 0, 0))
        self.assertEqual(stats.elo_from_score(1.0), math.inf)
        self.assertEqual(stats.elo_from_score(0.0), -math.inf)
        self.assertAlmostEqual(stats.score_from_elo(stats.elo_from_score(0.3)), 0.3)

    def test_likelihood_of_superiority(self):
        # 12 wins, 8 losses: (12 - 8) / sqrt(2 * 20) = 0.632456;
        # erf(0.632456) = 0.628906; LOS = (1 + 0.628906) / 2 = 0.814453
        self.assertAlmostEqual(stats.los(12, 8), 0.81445, places=4)
        self.assertEqual(stats.los(0, 0), 0.5)
        self.assertAlmostEqual(stats.los(8, 12), 1 - stats.los(12, 8))

    def test_sprt_bounds_and_the_likelihood_ratio(self):
        # alpha = beta = 0.05: ln(0.05 / 0.95) = -2.944439, ln(0.95 / 0.05) = +2.944439
        lower, upper = stats.sprt_bounds(0.05, 0.05)
        self.assertAlmostEqual(lower, -2.944439, places=5)
        self.assertAlmostEqual(upper, 2.944439, places=5)
        # Pairs of two kinds only, 10 scoring 0.5 points (0.25 per game) and
        # 30 scoring 1.5 (0.75).  With two outcomes the distribution of a
        # given mean s is fixed: p(0.75) = (s - 0.25) / 0.5.
        # elo0 = 0: s0 = 0.5, p0 = (0.5, 0.5);
        # elo1 = 20: s1 = 1 / (1 + 10^(-20/400)) = 0.528751, p1(0.75) = 0.557501,
        #   p1(0.25) = 0.442499
        # LLR = 30 ln(0.557501 / 0.5) + 10 ln(0.442499 / 0.5)
        #     = 30 * 0.108856 + 10 * -0.122170 = 3.265693 - 1.221702 = 2.043991
        two_kinds = stats.pentanomial([0, 10, 0, 30, 0])
        self.assertAlmostEqual(stats.llr(*two_kinds, 0, 20), 2.043991, places=4)
        self.assertIsNone(stats.sprt_verdict(stats.llr(*two_kinds, 0, 20), 0.05, 0.05))
        # The normal approximation overstates the same evidence:
        # mean 0.625, variance 0.75 * 0.125^2 + 0.25 * 0.375^2 = 0.046875,
        # 40 * 0.028751 * (1.25 - 1.028751) / (2 * 0.046875) = 2.714
        self.assertAlmostEqual(stats.approx_llr(*two_kinds, 0, 20), 2.714, places=3)

    def test_likelihood_ratio_on_many_pairs_matches_the_normal_approximation(self):
        # Pairs [2, 10, 40, 30, 18], elo0 0, elo1 10: s1 = 0.514387;
        # mean 0.63, variance 0.455 - 0.63^2 = 0.0581;
        # approximation: 100 * 0.014387 * (1.26 - 1.014387) / 0.1162 = +3.0410
        self.assertAlmostEqual(stats.approx_llr(*stats.pentanomial([2, 10, 40, 30, 18]), 0, 10),
                               3.0410, delta=0.001)
        # Near the hypotheses and with many pairs the two agree; far from them
        # (this mean of 0.63 against 0.5 and 0.514) the approximation runs ahead.
        near = stats.pentanomial([100, 400, 1000, 400, 100])
        self.assertAlmostEqual(stats.llr(*near, 0, 5), stats.approx_llr(*near, 0, 5), delta=0.01)
        far = stats.pentanomial([2, 10, 40, 30, 18])
        self.assertGreater(stats.llr(*far, 0, 10), 2)
        self.assertLess(stats.llr(*far, 0, 10), stats.approx_llr(*far, 0, 10))
        mirror = stats.llr(*stats.pentanomial([18, 30, 40, 10, 2]), 0, 10)
        self.assertLess(mirror, -2)

    def test_likelihood_ratio_of_few_or_alike_pairs(self):
        # Two pairs, 1.5 and 2 points: no test may decide on that (the
        # approximation, from a variance of two values, says 3.1 and would).
        few = stats.pentanomial([0, 0, 0, 1, 1])
        self.assertLess(abs(stats.llr(*few, 0, 50)), 1)
        self.assertGreater(stats.approx_llr(*few, 0, 50), 2.944)
        # Every pair alike: small steps toward the side the score points to,
        # and a decision when the pairs keep coming.
        self.assertLess(abs(stats.llr(*stats.pentanomial([0, 0, 7, 0, 0]), 0, 10)), 0.5)
        wins = [stats.llr(*stats.pentanomial([0, 0, 0, 0, k]), 0, 50) for k in (1, 2, 40)]
        self.assertTrue(0 < wins[0] < wins[1] < 1)
        self.assertEqual(stats.sprt_verdict(wins[2], 0.05, 0.05), "H1")
        self.assertEqual(stats.llr(*stats.pentanomial([0, 0, 0, 0, 0]), 0, 10), 0.0)

    def test_summary_lines(self):
        text = "\n".join(stats.summary(60, 20, 20, [2, 10, 40, 30, 18]))
        self.assertIn("Score: 70/100 (70.0 %)  +60 =20 -20", text)
        self.assertIn("Elo difference: +147.2 [+86.2, +218.3]", text)
        self.assertIn("Draw ratio: 20.0 %", text)
        self.assertIn("LOS: 100.0 %", text)


def position(fen):
    return chess.Position.from_fen(fen)


class Rules(unittest.TestCase):
    def test_perft(self):
        # Published move-path counts; the second to fifth positions carry
        # castling, en passant, promotions and pins.
        cases = [
            (chess.START_FEN, 3, 8902),
            ("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 2, 2039),
            ("8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 4, 43238),
            ("r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 3, 9467),
            ("rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 2, 1486),
        ]
        for fen, depth, count in cases:
            with self.subTest(fen=fen):
                self.assertEqual(chess.perft(position(fen), depth), count)

    def test_endings(self):
        cases = [
            ("rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3", ("0-1", "checkmate")),
            ("7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", ("1/2-1/2", "stalemate")),
            ("8/8/4k3/8/8/3K4/8/8 w - - 0 1", ("1/2-1/2", "insufficient material")),
            ("8/8/4k3/8/8/3KN3/8/8 w - - 0 1", ("1/2-1/2", "insufficient material")),
            ("8/8/3bk3/8/8/3KB3/8/8 w - - 0 1", ("1/2-1/2", "insufficient material")),
            ("8/8/2b1k3/8/8/3KB3/8/8 w - - 0 1", None),       # bishops on both colours
            ("8/8/4k3/8/8/2NKN3/8/8 w - - 0 1", None),        # two knights can be mated into
            ("8/8/4k3/8/8/3K4/3P4/8 w - - 0 1", None),
            ("8/8/4k3/8/8/3K4/3R4/8 w - - 99 80", None),
            ("8/8/4k3/8/8/3K4/3R4/8 w - - 100 80", ("1/2-1/2", "fifty-move rule")),
            # mate on the hundredth ply counts as mate
            ("7k/6Q1/6K1/8/8/8/8/8 b - - 100 80", ("1-0", "checkmate")),
        ]
        for fen, expected in cases:
            with self.subTest(fen=fen):
                pos = position(fen)
                self.assertEqual(chess.game_end(pos, [pos.repetition_key()]), expected)

    def test_threefold_repetition(self):
        # Knights out and back twice: the start position occurs a third time
        # after the eighth ply, not before.
        pos = position(chess.START_FEN)
        keys = [pos.repetition_key()]
        for i, text in enumerate("g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8".split(), 1):
            pos = pos.make_move(pos.move_from_uci(text))
            keys.append(pos.repetition_key())
            self.assertEqual(chess.game_end(pos, keys),
                             ("1/2-1/2", "threefold repetition") if i == 8 else None)

    def test_en_passant_square_counts_only_when_capturable(self):
        # After 1. e4 the e3 square cannot be captured on: same position as
        # one reached without the double step.
        with_ep = position("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1")
        without = position("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1")
        self.assertEqual(with_ep.repetition_key(), without.repetition_key())
        self.assertEqual(with_ep.fen(), without.fen())
        capturable = position("rnbqkbnr/ppp1pppp/8/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 3")
        self.assertIn("d6", capturable.fen())
        self.assertIsNotNone(capturable.move_from_uci("e5d6"))

    def test_move_input_refuses_illegal_moves(self):
        cases = [
            (chess.START_FEN, "e2e5"),
            (chess.START_FEN, "e1g1"),                                   # pieces in the way
            ("4k3/8/8/8/8/8/8/r3K2R w K - 0 1", "e1g1"),                   # castling out of check
            ("5rk1/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1"),  # through f1
            ("4k3/4r3/8/8/8/8/4B3/4K3 w - - 0 1", "e2d3"),                 # pinned bishop
            ("4k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7a8"),                    # promotion unnamed
            (chess.START_FEN, "e2e4x"),
            (chess.START_FEN, ""),
        ]
        for fen, text in cases:
            with self.subTest(fen=fen, move=text):
                self.assertIsNone(position(fen).move_from_uci(text))
        self.assertIsNotNone(position("4k3/P7/8/8/8/8/8/4K3 w - - 0 1").move_from_uci("a7a8n"))

    def test_san(self):
        cases = [
            (chess.START_FEN, "g1f3", "Nf3"),
            ("4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1c1", "O-O-O"),
            ("4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "h1h8", "Rh8+"),
            ("6k1/5ppp/8/8/8/8/8/R3K3 w Q - 0 1", "a1a8", "Ra8#"),
            ("4k3/8/8/8/8/8/8/R4RK1 w - - 0 1", "a1d1", "Rad1"),         # file tells them apart
            ("R7/7k/8/8/8/8/8/R3K3 w - - 0 1", "a1a4", "R1a4"),         # rank does
            ("4k3/8/8/8/8/Q1Q5/8/Q3K3 w - - 0 1", "a3b2", "Qa3b2"),      # only the square does
            ("3qk3/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7d8q", "exd8=Q+"),
            ("4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", "exd6"),
        ]
        for fen, text, san in cases:
            with self.subTest(fen=fen, move=text):
                pos = position(fen)
                move = pos.move_from_uci(text)
                self.assertEqual(pos.san(move), san)
                self.assertEqual(pos.move_from_san(san), move)

    def test_bad_fens_are_refused(self):
        for fen in ["", "8/8/8/8/8/8/8/8 w - - 0 1", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP w KQkq - 0 1",
                    "4k3/8/8/8/8/8/8/4K2R x - - 0 1", "4k3/8/8/8/8/8/8/P3K3 w - - 0 1",
                    "4k3/4R3/8/8/8/8/8/4K3 w - - 0 1", "4k3/8/8/8/8/8/8/4K3 w - z9 0 1"]:
            with self.subTest(fen=fen):
                with self.assertRaises(ValueError):
                    position(fen)


if __name__ == "__main__":
    unittest.main()
