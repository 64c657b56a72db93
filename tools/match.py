#!/usr/bin/env python3
"""Plays a match between two GTP engines.

Usage:
  tools/match.py --engine-a "CMD" --engine-b "CMD" [--games 20] [--size 9] [--komi 7]
                 [--time-per-move 1 | --main-time 60] [--move-cap N] [--reply-timeout S]
                 [--dir-a DIR] [--dir-b DIR] [--scorer a|b] [--opening "C3 G7 ..."]

Each engine command is split like a shell command line and started once as a child
process (in a session of its own, so that a launcher and everything it starts can be
killed together), in its own working directory (--dir-a, --dir-b; the current one by
default). Games alternate colours: A plays Black in games 1, 3, 5, ...

A game: "boardsize", "clear_board", "komi" and "time_settings" to both engines, then
the opening's moves (Black first, colours alternating) sent to both as "play", then
"genmove" to the side to move and "play" of the answer to the other, until two passes
in a row, a resignation or the move cap. With --time-per-move S every move has S
seconds: "time_settings 0 S 1" at the start and "time_left COLOUR S 1" before each
"genmove". With --main-time M the game is M seconds sudden death ("time_settings M 0 0").

Losses by fault: an engine that does not answer within the reply timeout loses the game,
and both engines are killed and started again for the next game; an engine whose move
is refused by the other ("?" to "play"), or who answers "genmove" with an error or
something that is not a vertex, loses the game.

Scoring: two passes or the move cap are scored by engine A's "final_score" (or B's with
--scorer b). When that answers an error or an unreadable text, the script counts the
area itself: stones on the board plus empty regions bordered by one colour only, komi
to White. It removes no dead stones, so a game stopped by the move cap with stones
still in atari or dead groups on the board is scored as it stands.

Prints one line per game and the totals: wins of each engine (as Black and as White),
the average game length in moves (the opening's moves included), the counts of
timeouts, refused moves and errors, and each engine's slowest "genmove" reply (in the
game and over the match).
The standard library only.
"""

import argparse
import os
import re
import select
import shlex
import signal
import subprocess
import sys
import time

COLUMNS = "ABCDEFGHJKLMNOPQRST"


class EngineTimeout(Exception):
    pass


class EngineGone(Exception):
    pass


class Engine:
    """A GTP engine on pipes: one command, one reply, each within a time limit."""

    def __init__(self, name, command, workdir):
        self.name = name
        self.command = command
        self.workdir = workdir
        self.proc = None
        self.pending = b""

    def start(self):
        self.pending = b""
        self.proc = subprocess.Popen(shlex.split(self.command), cwd=self.workdir,
                                     stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     start_new_session=True)

    def ask(self, command, timeout):
        """Sends one command; returns (ok, text) of its reply, "=" or "?" taken off."""
        try:
            self.proc.stdin.write((command + "\n").encode())
            self.proc.stdin.flush()
        except (BrokenPipeError, OSError):
            raise EngineGone(self.name)
        deadline = time.monotonic() + timeout
        fd = self.proc.stdout.fileno()
        while b"\n\n" not in self.pending.replace(b"\r", b""):
            left = deadline - time.monotonic()
            if left <= 0:
                raise EngineTimeout(self.name)
            ready, _, _ = select.select([fd], [], [], left)
            if not ready:
                continue
            chunk = os.read(fd, 65536)
            if not chunk:
                raise EngineGone(self.name)
            self.pending += chunk
        text = self.pending.replace(b"\r", b"")
        reply, _, rest = text.partition(b"\n\n")
        self.pending = rest
        reply = reply.decode(errors="replace").strip()
        if reply.startswith("="):
            return True, reply[1:].strip()
        if reply.startswith("?"):
            return False, reply[1:].strip()
        raise EngineGone(self.name + " answered without '=' or '?': " + reply[:80])

    def kill(self):
        if self.proc is None:
            return
        for sig in (signal.SIGTERM, signal.SIGKILL):
            try:
                os.killpg(self.proc.pid, sig)
            except ProcessLookupError:
                break
            try:
                self.proc.wait(timeout=3)
                break
            except subprocess.TimeoutExpired:
                pass
        self.proc = None

    def quit(self, timeout):
        if self.proc is None:
            return
        try:
            self.ask("quit", timeout)
            self.proc.stdin.close()
            self.proc.wait(timeout=timeout)
        except (EngineTimeout, EngineGone, subprocess.TimeoutExpired, OSError):
            pass
        self.kill()


class Board:
    """Stones and captures, enough to score by area."""

    def __init__(self, size):
        self.size = size
        self.cells = [[None] * size for _ in range(size)]

    def point(self, vertex):
        """(x, y) of a vertex such as "C7", y = 0 at the bottom; None when not one."""
        m = re.fullmatch(r"([A-HJ-T])([0-9]{1,2})", vertex.upper())
        if not m:
            return None
        x, y = COLUMNS.index(m.group(1)), int(m.group(2)) - 1
        if x >= self.size or not 0 <= y < self.size:
            return None
        return x, y

    def neighbours(self, x, y):
        for nx, ny in ((x - 1, y), (x + 1, y), (x, y - 1), (x, y + 1)):
            if 0 <= nx < self.size and 0 <= ny < self.size:
                yield nx, ny

    def group(self, x, y):
        colour = self.cells[y][x]
        stones, liberties, todo = {(x, y)}, set(), [(x, y)]
        while todo:
            p = todo.pop()
            for n in self.neighbours(*p):
                c = self.cells[n[1]][n[0]]
                if c is None:
                    liberties.add(n)
                elif c == colour and n not in stones:
                    stones.add(n)
                    todo.append(n)
        return stones, liberties

    def play(self, colour, x, y):
        self.cells[y][x] = colour
        for nx, ny in self.neighbours(x, y):
            c = self.cells[ny][nx]
            if c is not None and c != colour:
                stones, liberties = self.group(nx, ny)
                if not liberties:
                    for sx, sy in stones:
                        self.cells[sy][sx] = None
        stones, liberties = self.group(x, y)
        if not liberties:
            for sx, sy in stones:
                self.cells[sy][sx] = None

    def area(self):
        """Points of Black and of White: stones plus regions bordered by one colour."""
        score = {"b": 0, "w": 0}
        seen = set()
        for y in range(self.size):
            for x in range(self.size):
                c = self.cells[y][x]
                if c is not None:
                    score[c] += 1
                elif (x, y) not in seen:
                    region, borders, todo = {(x, y)}, set(), [(x, y)]
                    while todo:
                        p = todo.pop()
                        for n in self.neighbours(*p):
                            nc = self.cells[n[1]][n[0]]
                            if nc is not None:
                                borders.add(nc)
                            elif n not in region:
                                region.add(n)
                                todo.append(n)
                    seen |= region
                    if len(borders) == 1:
                        score[borders.pop()] += len(region)
        return score["b"], score["w"]


def area_result(board, komi):
    black, white = board.area()
    margin = white + komi - black
    if margin == 0:
        return "0"
    return ("W+%g" if margin > 0 else "B+%g") % abs(margin)


def winner_of(result):
    """"b", "w" or None (a draw) from a result such as "W+3.5"."""
    if result.upper().startswith("B+"):
        return "b"
    if result.upper().startswith("W+"):
        return "w"
    return None


class GameOver(Exception):
    """A game lost by one side: loser "b" or "w", and the fault "timeout", "illegal" or
    "error" when it was lost by one rather than by resigning."""

    def __init__(self, loser, reason, fault=None):
        super().__init__(reason)
        self.loser, self.reason, self.fault, self.moves = loser, reason, fault, 0


def other_colour(colour):
    return "w" if colour == "b" else "b"


def play_game(args, black, white, slowest):
    """Plays one game; returns (result, reason, moves) with the result "B+..", "W+.." or
    "0", or raises GameOver. slowest[name] is raised to each engine's longest "genmove"
    reply in seconds."""
    engines = {"b": black, "w": white}

    def ask(colour, command):
        engine = engines[colour]
        try:
            return engine.ask(command, args.reply_timeout)
        except EngineTimeout:
            raise GameOver(colour, "%s timed out on '%s'" % (engine.name, command), "timeout")
        except EngineGone as gone:
            raise GameOver(colour, "%s ended or broke the protocol on '%s' (%s)" % (engine.name, command, gone),
                           "error")

    if args.time_per_move is not None:
        clock = "time_settings 0 %d 1" % args.time_per_move
    else:
        clock = "time_settings %d 0 0" % args.main_time
    for colour in engines:
        for command in ("boardsize %d" % args.size, "clear_board", "komi %g" % args.komi, clock):
            ok, text = ask(colour, command)
            if not ok:
                raise GameOver(colour, "%s refused '%s': %s" % (engines[colour].name, command, text), "error")

    board = Board(args.size)
    passes = moves = 0
    colour = "b"
    for vertex in args.opening:
        point = board.point(vertex)
        if point is None and vertex.lower() != "pass":
            raise SystemExit("opening move '%s' is not a vertex of the %dx%d board" % (vertex, args.size, args.size))
        for side in engines:
            ok, text = ask(side, "play %s %s" % (colour, vertex))
            if not ok:
                raise SystemExit("%s refused the opening's %s: %s" % (engines[side].name, vertex, text))
        if point is not None:
            board.play(colour, *point)
        moves += 1
        colour = other_colour(colour)
    try:
        while passes < 2 and moves < args.move_cap:
            name = engines[colour].name
            if args.time_per_move is not None:
                ask(colour, "time_left %s %d 1" % (colour, args.time_per_move))
            asked = time.monotonic()
            ok, vertex = ask(colour, "genmove " + colour)
            slowest[name] = max(slowest.get(name, 0.0), time.monotonic() - asked)
            moves += 1
            vertex = vertex.lower()
            if not ok:
                raise GameOver(colour, "%s answered genmove with an error: %s" % (name, vertex), "error")
            if vertex == "resign":
                raise GameOver(colour, "%s resigned" % name)
            point = None
            if vertex == "pass":
                passes += 1
            else:
                passes = 0
                point = board.point(vertex)
                if point is None:
                    raise GameOver(colour, "%s answered '%s'" % (name, vertex), "error")
            ok, text = ask(other_colour(colour), "play %s %s" % (colour, vertex))
            if not ok:
                raise GameOver(colour, "%s refused %s's %s: %s" % (engines[other_colour(colour)].name, name,
                                                                  vertex, text), "illegal")
            if point is not None:
                board.play(colour, *point)
            colour = other_colour(colour)

        scorer = "b" if black.name.lower() == args.scorer else "w"
        reason = "two passes" if passes >= 2 else "move cap"
        ok, text = ask(scorer, "final_score")
        if ok and re.fullmatch(r"[BbWw]\+[0-9]+(\.[0-9]+)?|0", text):
            return text.upper(), reason + ", scored by " + engines[scorer].name, moves
        return area_result(board, args.komi), reason + ", area count", moves
    except GameOver as over:
        over.moves = moves
        raise


def slowest_text(slowest):
    """"A 1.93 s, B 0.41 s" for the engines that answered a genmove."""
    return ", ".join("%s %.2f s" % (name, slowest[name]) for name in sorted(slowest)) or "none"


def main():
    parser = argparse.ArgumentParser(
        epilog='example: tools/match.py --games 20 --time-per-move 1 '
               '--engine-a "mpiexec --bind-to none -n 2 build/gtpvelm -threads 1" '
               '--engine-b "mpiexec --bind-to none -n 2 build/gtpvelm -threads 1 -playouts 200" '
               '--dir-a a --dir-b b (--bind-to none: otherwise each rank and all its search threads '
               'share one core)',
        description="Plays a match between two GTP engines, alternating colours (A is Black "
                    "in odd games), and prints each result and the totals. A reply timeout, an "
                    "error answer or a move the other engine refuses loses the game; scored "
                    "ends use engine A's final_score, else an area count without dead stones.")
    parser.add_argument("--engine-a", required=True, help="command line of engine A, split like a shell line; started once, and again "
                        "after a game it or the other engine lost by a fault")
    parser.add_argument("--engine-b", required=True, help="command line of engine B")
    parser.add_argument("--dir-a", default=".", help="working directory of engine A")
    parser.add_argument("--dir-b", default=".", help="working directory of engine B")
    parser.add_argument("--games", type=int, default=20, help="games to play (default 20)")
    parser.add_argument("--size", type=int, default=9, help="board size (default 9)")
    parser.add_argument("--komi", type=float, default=7.0, help="komi (default 7)")
    clock = parser.add_mutually_exclusive_group()
    clock.add_argument("--time-per-move", type=int, metavar="S",
                       help="S seconds for every move (default 1 when no main time is given)")
    clock.add_argument("--main-time", type=int, metavar="M", help="M seconds sudden death per side")
    parser.add_argument("--move-cap", type=int, help="moves after which a game is scored "
                        "(default three times the points of the board)")
    parser.add_argument("--reply-timeout", type=float, help="seconds an engine may take for a "
                        "reply before it loses the game (default 10 s plus 3 times the time per "
                        "move, or the main time plus 10 s)")
    parser.add_argument("--scorer", choices=("a", "b"), default="a", help="engine asked for final_score (default a)")
    parser.add_argument("--opening", default="", help="moves played on both boards before the first genmove, "
                        "Black first, separated by blanks or commas (e.g. \"E5 C5 G5\")")
    args = parser.parse_args()
    args.opening = args.opening.replace(",", " ").split()
    if args.time_per_move is None and args.main_time is None:
        args.time_per_move = 1
    if args.move_cap is None:
        args.move_cap = 3 * args.size * args.size
    if args.reply_timeout is None:
        args.reply_timeout = 10 + (3 * args.time_per_move if args.time_per_move is not None else args.main_time)

    a = Engine("A", args.engine_a, args.dir_a)
    b = Engine("B", args.engine_b, args.dir_b)
    wins = {"A": [0, 0], "B": [0, 0]}  # wins as Black, as White
    faults = {"timeout": 0, "illegal": 0, "error": 0}
    draws = 0
    total_moves = 0
    slowest_all = {}
    for engine in (a, b):
        engine.start()
    try:
        for game in range(1, args.games + 1):
            black, white = (a, b) if game % 2 == 1 else (b, a)
            fault = None
            slowest = {}
            try:
                result, reason, moves = play_game(args, black, white, slowest)
            except GameOver as over:
                mark = "R" if over.fault is None else "F"
                result = ("W+" if over.loser == "b" else "B+") + mark
                reason, moves, fault = over.reason, over.moves, over.fault
            if fault is not None:
                faults[fault] += 1
                # An engine that failed may be in any state: both start afresh.
                for engine in (a, b):
                    engine.kill()
                    engine.start()
            total_moves += moves
            side = winner_of(result)
            if side is None:
                if result == "0":
                    draws += 1
                winner = "nobody"
            else:
                winner_engine = black if side == "b" else white
                wins[winner_engine.name][0 if side == "b" else 1] += 1
                winner = winner_engine.name
            for name, seconds in slowest.items():
                slowest_all[name] = max(slowest_all.get(name, 0.0), seconds)
            print("game %d: %s (B) vs %s (W): %s after %d moves, %s; winner %s; slowest genmove %s"
                  % (game, black.name, white.name, result, moves, reason, winner, slowest_text(slowest)), flush=True)
    finally:
        for engine in (a, b):
            engine.quit(args.reply_timeout)

    print("A: %d wins (%d as Black, %d as White)  %s" % (sum(wins["A"]), wins["A"][0], wins["A"][1], args.engine_a))
    print("B: %d wins (%d as Black, %d as White)  %s" % (sum(wins["B"]), wins["B"][0], wins["B"][1], args.engine_b))
    print("draws %d, average moves %.1f, timeouts %d, refused moves %d, errors %d"
          % (draws, total_moves / max(1, args.games), faults["timeout"], faults["illegal"], faults["error"]))
    print("slowest genmove: %s" % slowest_text(slowest_all))
    return 0


if __name__ == "__main__":
    sys.exit(main())
