#!/usr/bin/env python3
"""The UCI mode of rookery-uci.exe typed into a console, under Wine.

Started on a terminal, a Windows program under Wine reads a Wine console, as
it would read a console window on Windows: a line arrives when Enter (CR) is
pressed, and whether a line is waiting is told from the console's input
events. The engine must answer isready and stop during an infinite search,
and quit must end it with status 0. Wine draws the console with cursor
movements (a space is a step to the right), which are turned back into text
before the output is read.

usage: console_session.py ENGINE_UNDER_WINE
"""
import os
import pty
import re
import select
import sys
import termios
import time

MIDDLEGAME = "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 8"
STEP_RIGHT = re.compile(rb"\x1b\[(\d*)C")
OTHER_SEQUENCE = re.compile(rb"\x1b\[[0-9;?]*[A-Za-z]")


def text_of(screen):
    screen = STEP_RIGHT.sub(lambda m: b" " * int(m.group(1) or b"1"), screen)
    return OTHER_SEQUENCE.sub(b"", screen).replace(b"\r", b"").decode("latin-1")


def main():
    pid, terminal = pty.fork()
    if pid == 0:
        os.execv(sys.argv[1], [sys.argv[1]])
    screen = b""
    seen = 0  # the output before this offset of the text has been matched

    def wait_for(pattern, seconds=60):
        nonlocal screen, seen
        deadline = time.monotonic() + seconds
        while True:
            text = text_of(screen)
            found = re.compile(pattern, re.M).search(text, seen)
            if found:
                seen = found.end()
                return
            left = deadline - time.monotonic()
            if left <= 0:
                raise SystemExit(f"no {pattern!r} within {seconds} s; the console shows:\n{text}")
            ready, _, _ = select.select([terminal], [], [], left)
            if ready:
                try:
                    chunk = os.read(terminal, 4096)
                except OSError:
                    chunk = b""
                if not chunk:
                    raise SystemExit(f"the engine ended before {pattern!r}; the console shows:\n{text}")
                screen += chunk

    def type_line(line):
        os.write(terminal, line.encode() + b"\r")

    # Wine switches the terminal to raw input once its console is up; a line
    # typed before would meet the terminal's own line editing.
    deadline = time.monotonic() + 60
    while termios.tcgetattr(terminal)[3] & termios.ICANON:
        if time.monotonic() > deadline:
            raise SystemExit("the console did not start within 60 s")
        time.sleep(0.05)
    type_line("uci")
    wait_for(r"^uciok")
    type_line(f"position fen {MIDDLEGAME}")
    type_line("go infinite")
    wait_for(r"info depth 3 ")
    type_line("isready")
    wait_for(r"^readyok")
    type_line("stop")
    wait_for(r"^bestmove [a-h][1-8][a-h][1-8]")
    type_line("quit")
    _, status = os.waitpid(pid, 0)
    if not os.WIFEXITED(status) or os.WEXITSTATUS(status) != 0:
        raise SystemExit(f"exit status {status} after quit")
    print(text_of(screen))


if __name__ == "__main__":
    main()
