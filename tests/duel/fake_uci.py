#!/usr/bin/env python3
"""A UCI engine that misbehaves on purpose, to test the match referee.

    fake_uci.py MODE [PLY]

It plays the first legal move (in the order of the rules module) until the
game reaches PLY plies (default 0), then, by MODE:
    good      goes on playing the first legal move
    illegal   answers with a move that is not legal (a1a1)
    slow      sleeps 3 s before it answers
    silent    never answers
    crash     exits without a word
    nomove    answers "bestmove (none)"
"""

import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import duel_chess as chess  # noqa: E402

mode = sys.argv[1] if len(sys.argv) > 1 else "good"
after = int(sys.argv[2]) if len(sys.argv) > 2 else 0
pos, plies = None, 0


def say(text):
    sys.stdout.write(text + "\n")
    sys.stdout.flush()


for line in sys.stdin:
    words = line.split()
    if not words:
        continue
    if words[0] == "uci":
        say(f"id name fake-{mode}")
        say("option name Hash type spin default 16 min 1 max 64")
        say("uciok")
    elif words[0] == "isready":
        say("readyok")
    elif words[0] == "position":
        fen = chess.START_FEN
        if words[1] == "fen":
            end = words.index("moves") if "moves" in words else len(words)
            fen = " ".join(words[2:end])
        pos = chess.Position.from_fen(fen)
        moves = words[words.index("moves") + 1:] if "moves" in words else []
        for text in moves:
            pos = pos.make_move(pos.move_from_uci(text))
        plies = len(moves)
    elif words[0] == "go":
        if plies < after or mode == "good":
            say("info depth 1 score cp 7")
            say("bestmove " + chess.move_to_uci(pos.legal_moves()[0]))
        elif mode == "illegal":
            say("bestmove a1a1")
        elif mode == "slow":
            time.sleep(3)
            say("bestmove " + chess.move_to_uci(pos.legal_moves()[0]))
        elif mode == "crash":
            sys.exit(3)
        elif mode == "nomove":
            say("bestmove (none)")
        # silent: no answer
    elif words[0] == "quit":
        break
