#!/usr/bin/env python3
"""Makes positions for bench/pattern_effect from the engine's games against GNU Go.

Usage:
  tools/effect_positions.py --engine "CMD" --gnugo "CMD" [--dir DIR] [--games 2]
                            [--size 19] [--komi 7.5] [--time-per-move 7]
                            [--move-cap 80] [--first 21] [--every 6] [--margin 1.0]

Plays --games games between the engine and GNU Go (the engine Black in odd games), each
until two passes, a resignation or the move cap, every move with --time-per-move
seconds ("time_settings 0 S 1", "time_left COLOUR S 1"). From each game it takes the
positions where the engine is to play move --first or a later one, one in every --every
of those turns. For each it sets the position up on GNU Go, asks
"reg_genmove" and "top_moves_<colour>" and accepts the moves whose value is within
--margin points of the best. Prints one line per position in the format that
bench/pattern_effect_positions.txt describes:

  size komi | moves from Black on, alternating | accepted moves

A position where GNU Go lists no top moves is left out. The standard library only.
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from match import Engine, EngineGone, EngineTimeout  # noqa: E402


def ask(engine, command, timeout):
    ok, text = engine.ask(command, timeout)
    if not ok:
        raise SystemExit("%s refused '%s': %s" % (engine.name, command, text))
    return text


def setup(engine, args, timeout):
    for command in ("boardsize %d" % args.size, "clear_board", "komi %g" % args.komi,
                    "time_settings 0 %d 1" % args.time_per_move):
        ask(engine, command, timeout)


def play_game(engine, gnugo, engine_black, args, timeout):
    """The game's moves in order, "pass" for a pass; stops at a resignation."""
    for e in (engine, gnugo):
        setup(e, args, timeout)
    sides = {"b": engine if engine_black else gnugo, "w": gnugo if engine_black else engine}
    moves, passes, colour = [], 0, "b"
    while passes < 2 and len(moves) < args.move_cap:
        mover, other = sides[colour], sides["w" if colour == "b" else "b"]
        ask(mover, "time_left %s %d 1" % (colour, args.time_per_move), timeout)
        vertex = ask(mover, "genmove " + colour, timeout).upper()
        if vertex == "RESIGN":
            break
        passes = passes + 1 if vertex == "PASS" else 0
        ask(other, "play %s %s" % (colour, vertex), timeout)
        moves.append(vertex)
        colour = "w" if colour == "b" else "b"
    return moves


def accepted_moves(gnugo, args, moves, timeout):
    """GNU Go's top moves within the margin of its best for the side to move."""
    ask(gnugo, "boardsize %d" % args.size, timeout)
    ask(gnugo, "clear_board", timeout)
    ask(gnugo, "komi %g" % args.komi, timeout)
    colour = "black"
    for vertex in moves:
        ask(gnugo, "play %s %s" % (colour, vertex), timeout)
        colour = "white" if colour == "black" else "black"
    ask(gnugo, "reg_genmove " + colour, timeout)
    words = ask(gnugo, "top_moves_" + colour, timeout).split()
    tops = [(words[i].upper(), float(words[i + 1])) for i in range(0, len(words) - 1, 2)]
    if not tops:
        return []
    best = max(value for _, value in tops)
    return [vertex for vertex, value in tops if value >= best - args.margin]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--engine", required=True, help="the engine's command line")
    parser.add_argument("--gnugo", required=True, help="GNU Go's command line (GTP mode)")
    parser.add_argument("--dir", default=".", help="the engine's working directory")
    parser.add_argument("--games", type=int, default=2)
    parser.add_argument("--size", type=int, default=19)
    parser.add_argument("--komi", type=float, default=7.5)
    parser.add_argument("--time-per-move", type=int, default=7)
    parser.add_argument("--move-cap", type=int, default=80)
    parser.add_argument("--first", type=int, default=21, help="the first move number asked of the engine")
    parser.add_argument("--every", type=int, default=6, help="one position in this many of the engine's turns")
    parser.add_argument("--margin", type=float, default=1.0)
    parser.add_argument("--start-game", type=int, default=1, help="number of the first game (colours by parity)")
    args = parser.parse_args()
    timeout = 60 + 3 * args.time_per_move

    engine = Engine("engine", args.engine, args.dir)
    gnugo = Engine("gnugo", args.gnugo, ".")
    engine.start()
    gnugo.start()
    try:
        for game in range(args.start_game, args.start_game + args.games):
            engine_black = game % 2 == 1
            moves = play_game(engine, gnugo, engine_black, args, timeout)
            print("# game %d, engine %s, %d moves" % (game, "Black" if engine_black else "White", len(moves)),
                  flush=True)
            turns = [n for n in range(args.first - 1, len(moves)) if (n % 2 == 0) == engine_black]
            for n in turns[::args.every]:
                accepted = accepted_moves(gnugo, args, moves[:n], timeout)
                if accepted:
                    print("%d %g | %s | %s" % (args.size, args.komi, " ".join(moves[:n]), " ".join(accepted)),
                          flush=True)
    except (EngineGone, EngineTimeout) as fault:
        raise SystemExit("engine fault: %s" % fault)
    finally:
        engine.quit(10)
        gnugo.quit(10)
    return 0


if __name__ == "__main__":
    sys.exit(main())
