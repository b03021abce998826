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
# Wine's errors on memory stay on: a good run has none, and they alone tell why a start that could
# not lay out its memory ended.
export WINEPREFIX=$prefix WINEDEBUG=-all,err+virtual WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset DISPLAY WAYLAND_DISPLAY

# Every Wine process starts with address-space randomisation off (the personality is inherited by
# the wineserver and Wine's services): Debian's 64-bit Wine has no preloader, and now and then the
# kernel puts the loader's heap on the page where Wine maps its shared user data, 0x7ffe0000, and
# the start ends with status 1. Where a sandbox refuses the personality, Wine runs as it is.
fixed_layout=(setarch "$(uname -m)" --addr-no-randomize)
if ! refusal=$("${fixed_layout[@]}" true 2>&1); then
    echo "run.sh: ${fixed_layout[*]} is refused here ($refusal), so Wine runs with address-space" \
        "randomisation on, and now and then a Wine start may end with status 1" >&2
    fixed_layout=()
fi
wine_program=$(command -v wine)
wine() { "${fixed_layout[@]}" "$wine_program" "$@"; }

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
