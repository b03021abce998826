#!/usr/bin/env bash
# Runs mirdal.exe under Wine in a prefix of the project's own (build/run-prefix, kept between runs)
# whose default printer is a matrix printer on LPT1:, then shows the marker file C:MATRIX.IMP.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install_missing.sh cmake python3 g++-mingw-w64-i686 g++-mingw-w64-x86-64 wine wine64

cmake --preset win64
cmake --build --preset win64

build=$PWD/build/win64
prefix=$PWD/build/run-prefix
printer="MIRDAL Sample Matrix"
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset DISPLAY WAYLAND_DISPLAY

if [ ! -f "$prefix/.mirdal-run-prefix" ]; then
    echo "Making the Wine prefix $prefix"
    rm -rf "$prefix"
    MIRDAL_WIN64_DIR=$build python3 tests/wine/make_base_prefix.py "$prefix"
    wine "$build/wine_setup.exe" add-printer "$printer" LPT1: "MIRDAL matrix72" </dev/null
    wine "$build/wine_setup.exe" set-default "$printer" </dev/null
    touch "$prefix/.mirdal-run-prefix"
fi

echo
echo "Printers (name, port, driver):"
wine "$build/wine_setup.exe" printers </dev/null
echo "Default printer: $(wine "$build/wine_setup.exe" default </dev/null)"
echo
echo "Running mirdal.exe"
status=0
wine "$build/mirdal.exe" </dev/null || status=$?
echo "mirdal.exe exit status: $status"
echo

marker=$prefix/drive_c/MATRIX.IMP
if [ -f "$marker" ]; then
    echo "C:MATRIX.IMP exists ($marker), $(stat -c %s "$marker") bytes:"
    od -A d -t x1z -v "$marker"
    echo "As text (^M is CR, ^Z the end-of-file byte):"
    cat -v "$marker"
    echo
else
    echo "C:MATRIX.IMP does not exist ($marker): no matrix printer verdict."
fi
