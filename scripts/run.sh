#!/usr/bin/env bash
# Builds the program if needed and starts it at its default level, 6, which runs as an
# MPI cluster: two ranks on this machine under the MPI launcher, rank 0 speaking GTP on
# standard input and output. Arguments go to the program.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$top/build

"$top/scripts/setup.sh"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build" --target gtpvelm >/dev/null
cd "$build"
# Without --bind-to none the launcher pins each rank, and so all its search threads,
# to a single core.
launcher=(mpiexec --bind-to none --oversubscribe -n 2)
[ "$(id -u)" -eq 0 ] && launcher+=(--allow-run-as-root)
exec "${launcher[@]}" ./gtpvelm "$@"
