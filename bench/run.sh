#!/usr/bin/env bash
# Benchmark: mirdal.exe against a do-nothing exe under Wine (see bench.py). Arguments go to bench.py
# (the number of timed runs of each). Builds in $MIRDAL_WIN64_DIR when that is set, else in
# build/win64.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install_missing.sh cmake python3 g++-mingw-w64-x86-64 wine wine64 hyperfine

build=$(realpath -m "${MIRDAL_WIN64_DIR:-build/win64}")
cmake --preset win64 -B "$build" >/dev/null
cmake --build "$build" -j8 >/dev/null
export MIRDAL_WIN64_DIR=$build
export MIRDAL_BASE_PREFIX=${MIRDAL_BASE_PREFIX:-$build/wine/base-prefix}
python3 tests/wine/make_base_prefix.py
exec python3 bench/bench.py "$@"
