"""Makes the WoW64 prefix that the tests of the 32-bit release exe copy: the base prefix with what a
32-bit program needs in it, which a wineboot of the 64-bit Wine leaves out. Prepares the 32-bit
Wine (wine32.py) first.

usage: make_wow64_prefix.py

Where things are comes from the environment, which CTest sets: $MIRDAL_BASE_PREFIX (made by
make_base_prefix.py), $MIRDAL_WOW64_PREFIX, $MIRDAL_WINE32_DIR, and wine_setup.exe from
$MIRDAL_WIN64_DIR. Printers and settings are made by the 64-bit Wine, here and in the tests: the
32-bit Wine, emulated, only runs the program under test.
"""

import hashlib
import pathlib
import shutil
import subprocess
import sys

import make_base_prefix
import wine32
import winebed


def inputs_digest(tool, base, runtime):
    digest = hashlib.sha256(make_base_prefix.inputs_digest(tool).encode())
    for path in [base / make_base_prefix.STAMP, runtime.directory / wine32.STAMP,
                 pathlib.Path(__file__)]:
        digest.update(path.read_bytes())
    return digest.hexdigest()


def make(prefix, base, runtime, tool):
    subprocess.run(["cp", "-a", str(base), str(prefix)], check=True, stdin=subprocess.DEVNULL,
                   timeout=winebed.RUN_TIMEOUT)
    windows = prefix / "drive_c" / "windows"
    # Linked, not copied: they are half a gigabyte, and every test copies the prefix.
    for dll in sorted(runtime.builtin_dlls.iterdir()):
        (windows / "syswow64" / dll.name).symlink_to(dll)
    # The drivers' module of a 32-bit program's width: for Windows NT x86, and for Windows 4.0,
    # whose programs are all 32-bit (the base prefix has the 64-bit module there).
    drivers = windows / "system32" / "spool" / "drivers"
    for folder in [drivers / "w32x86" / "3", drivers / "win40" / "3"]:
        folder.mkdir(parents=True, exist_ok=True)
        shutil.copy2(runtime.builtin_dlls / "wineps.drv", folder)
    for ppd in winebed.ppd_names():
        ppd_path = winebed.windows_path(winebed.PPD_DIR / f"{ppd}.ppd")
        command = ["wine", tool, "add-x86-driver", winebed.driver_name(ppd), ppd_path]
        winebed.require_success(winebed.wine_call(prefix, command),
                                f"installing the x86 driver for {ppd}")
    winebed.stop_server(prefix)


def main():
    if len(sys.argv) > 1:
        sys.exit(__doc__)
    base = winebed.environment_path("MIRDAL_BASE_PREFIX").resolve()
    prefix = winebed.environment_path("MIRDAL_WOW64_PREFIX").resolve()
    runtime = wine32.Runtime(winebed.environment_path("MIRDAL_WINE32_DIR"))
    tool = winebed.win64_dir() / "wine_setup.exe"
    if not (base / make_base_prefix.STAMP).is_file():
        sys.exit(f"make_wow64_prefix: no base prefix at {base}; make_base_prefix.py makes it")
    try:
        if runtime.prepare():
            print(f"unpacked the 32-bit Wine in {runtime.directory}")
    except wine32.Wine32Error as error:
        sys.exit(str(error))

    digest = inputs_digest(tool, base, runtime)
    if make_base_prefix.make_unless_current(
            prefix, digest, lambda fresh: make(fresh, base, runtime, tool)):
        print(f"made WoW64 prefix {prefix}")
    else:
        print(f"WoW64 prefix {prefix} is up to date")


if __name__ == "__main__":
    main()
