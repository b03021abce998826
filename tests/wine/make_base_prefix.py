"""Makes the base Wine prefix that the test bed copies for every test: a fresh prefix with a
printer driver installed for each PPD in tests/wine/ppd/ (named as winebed.driver_name gives) and
no printers.

usage: make_base_prefix.py [PREFIX]

PREFIX defaults to $MIRDAL_BASE_PREFIX; wine_setup.exe is taken from $MIRDAL_WIN64_DIR. A base
prefix made from the same Wine, PPDs, tool and scripts is kept as it is. Copies that killed test
processes left behind are removed.
"""

import hashlib
import pathlib
import shutil
import subprocess
import sys

import launch
import winebed

STAMP = ".mirdal-base"


def inputs_digest(tool):
    """What the prefix is made from: when any of it changes, the prefix is made anew."""
    digest = hashlib.sha256()
    version = subprocess.run(launch.fixed_layout(["wine", "--version"]), capture_output=True,
                             stdin=subprocess.DEVNULL)
    digest.update(version.stdout)
    here = pathlib.Path(__file__).resolve().parent
    for path in [tool, here / "make_base_prefix.py", here / "winebed.py", here / "launch.py",
                 *sorted(winebed.PPD_DIR.glob("*.ppd"))]:
        digest.update(path.name.encode() + b"\0" + path.read_bytes())
    return digest.hexdigest()


def make(prefix, tool):
    winebed.require_success(winebed.wine_call(prefix, ["wineboot", "-i"], timeout=300),
                            "wineboot -i")
    for ppd in winebed.ppd_names():
        ppd_path = winebed.windows_path(winebed.PPD_DIR / f"{ppd}.ppd")
        command = ["wine", tool, "add-driver", winebed.driver_name(ppd), ppd_path]
        winebed.require_success(winebed.wine_call(prefix, command),
                                f"installing the driver for {ppd}")
    # The registry reaches the prefix's files only when its wineserver ends.
    winebed.stop_server(prefix)


def main():
    if len(sys.argv) > 2 or sys.argv[1:2] in (["-h"], ["--help"]):
        sys.exit(__doc__)
    if len(sys.argv) == 2:
        prefix = pathlib.Path(sys.argv[1]).resolve()
    else:
        prefix = winebed.environment_path("MIRDAL_BASE_PREFIX").resolve()
    tool = winebed.win64_dir() / "wine_setup.exe"
    if not tool.is_file():
        sys.exit(f"make_base_prefix: no {tool}; build the win64 preset first")

    if make_unless_current(prefix, inputs_digest(tool), lambda fresh: make(fresh, tool)):
        print(f"made base prefix {prefix} with drivers for {', '.join(winebed.ppd_names())}")
    else:
        print(f"base prefix {prefix} is up to date")


def make_unless_current(prefix, digest, make_prefix):
    """Keeps `prefix` when it was made from what `digest` sums up; otherwise has make_prefix(path)
    make it anew and gives True. Copies that killed test processes left behind are removed."""
    winebed.remove_stale_copies(prefix)
    stamp = prefix / STAMP
    if stamp.is_file() and stamp.read_text() == digest:
        return False

    # Made beside its place and moved there whole, so a broken attempt never passes for a prefix.
    fresh = prefix.with_name(prefix.name + ".new")
    shutil.rmtree(fresh, ignore_errors=True)
    fresh.parent.mkdir(parents=True, exist_ok=True)
    try:
        make_prefix(fresh)
        (fresh / STAMP).write_text(digest)
    except BaseException:
        winebed.stop_server(fresh)
        shutil.rmtree(fresh, ignore_errors=True)
        raise
    shutil.rmtree(prefix, ignore_errors=True)
    fresh.rename(prefix)
    return True


if __name__ == "__main__":
    main()
