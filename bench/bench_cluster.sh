#!/bin/sh
# Simulations per second of the level-6 search over a cluster on this machine: the
# program under the MPI launcher, started as the README starts it, on each board size
# and thread count, a few generated moves with a playout limit, the counts read from
# every rank's engine log.
#
#   bench/bench_cluster.sh [program] [ranks] [threads] [playouts] [moves]
#
# program defaults to build/gtpvelm (its folder holds the learning files), ranks to 2,
# threads (a list, per rank) to "1 2 4", playouts (per move and rank) to 40000, moves
# to 4. The first search of a run is reported but left out of the total, as a
# benchmark's warm-up.
# BENCH_ARGS adds options: "-mpi 8" with 2 ranks leaves every rank without a partner,
# the same search without the exchange.
set -eu

program=$(realpath "${1:-build/gtpvelm}")
ranks=${2:-2}
thread_counts=${3:-1 2 4}
playouts=${4:-40000}
moves=${5:-4}
limit=${BENCH_TIMEOUT:-600}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$(dirname "$program")/learn.dat" "$(dirname "$program")/gamedb.dat" "$work/"

for threads in $thread_counts; do
    for size in 9 19; do
        input="boardsize $size
clear_board
time_settings 3000 0 0
play b c3
"
        colour=w
        i=0
        while [ "$i" -lt "$moves" ]; do
            input="${input}genmove $colour
"
            if [ "$colour" = w ]; then colour=b; else colour=w; fi
            i=$((i + 1))
        done
        input="${input}quit
"
        rm -f "$work"/gtpvelm-log*.txt
        (cd "$work" && printf '%s' "$input" \
            | timeout "$limit" mpiexec --bind-to none --allow-run-as-root --oversubscribe -n "$ranks" "$program" \
                -threads "$threads" -playouts "$playouts" -logengine ${BENCH_ARGS:-} > /dev/null)
        r=0
        while [ "$r" -lt "$ranks" ]; do
            # Each search logs "<sims> (...) playouts, ..." and then "<ms> ms (target ...".
            awk -v size="$size" -v rank="$r" -v threads="$threads" '
                /^#[0-9]+ \([0-9 ]+\) playouts,/ { sims = substr($1, 2) + 0 }
                /^#[0-9]+ ms \(target/ {
                    ms = substr($1, 2) + 0
                    n++
                    printf "%dx%d %d threads rank %d search %d: %d simulations in %d ms, %.0f/s\n", size, size, threads,
                           rank, n, sims, ms,
                           (ms > 0 ? sims * 1000 / ms : 0)
                    if (n > 1) { total_sims += sims; total_ms += ms }
                }
                END {
                    if (total_ms > 0)
                        printf "%dx%d %d threads rank %d after the first search: %.0f simulations/s\n", size, size,
                               threads, rank,
                               total_sims * 1000 / total_ms
                }' "$work/gtpvelm-log$r.txt"
            r=$((r + 1))
        done
    done
done
