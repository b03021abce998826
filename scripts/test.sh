#!/usr/bin/env bash
# Builds the three presets and runs every test: the host unit tests, the check of the win32
# release exe, and the Wine tests of the win64 build. Exits non-zero when anything fails.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install_missing.sh cmake python3 g++ clang-format libgtest-dev libgmock-dev hyperfine \
    g++-mingw-w64-i686 g++-mingw-w64-x86-64 wine wine64

presets=(host win32 win64)
for preset in "${presets[@]}"; do
    cmake --preset "$preset"
    cmake --build --preset "$preset"
done

failed=()
for preset in "${presets[@]}"; do
    ctest --preset "$preset" || failed+=("$preset")
done
if [ ${#failed[@]} -ne 0 ]; then
    echo "test.sh: tests failed in: ${failed[*]}" >&2
    exit 1
fi
