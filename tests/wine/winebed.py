"""The Wine test bed: private Wine prefixes with printers, for the end-to-end tests.

Each `Prefix` is a copy of a prepared base prefix (printer drivers installed, no printers) that
lives only for one `with` block, so tests can run side by side and never see each other's printers
or marker files.

    with Prefix() as p:
        p.add_printer("Epson LX-300", port="LPT1:")
        p.set_version("win98")
        result = p.run("mirdal.exe")
        marker = p.marker()

A `Prefix(wow64=True)` is a copy of the WoW64 prefix instead, in which `run_32bit` runs a 32-bit
program through the emulated 32-bit Wine (wine32.py).

Where things are comes from the environment, which CTest sets:
  MIRDAL_WIN64_DIR     the win64 build directory: mirdal.exe, wine_setup.exe and the layer drivers
  MIRDAL_BASE_PREFIX   the base prefix that make_base_prefix.py prepared
  MIRDAL_WOW64_PREFIX  the WoW64 prefix that make_wow64_prefix.py prepared
  MIRDAL_WINE32_DIR    the 32-bit Wine that make_wow64_prefix.py unpacked
"""

import os
import pathlib
import re
import shutil
import subprocess
import tempfile

import launch
import wine32
from launch import describe

PPD_DIR = pathlib.Path(__file__).resolve().parent / "ppd"

# Seconds one Windows program may take before the test calls it hung.
RUN_TIMEOUT = 120

# Seconds the prefix's wineserver outlives its last program: long enough to carry it from one run
# to the next, short enough that a test killed before its clean-up leaves no server for long.
SERVER_LINGER = 30

# The versions Wine can be told to report.
VERSIONS = frozenset({
    "win11", "win10", "win81", "win8", "win2008r2", "win7", "win2008", "vista", "win2003",
    "winxp64", "winxp", "win2k", "nt40", "nt351", "winme", "win98", "win95", "win31",
})

# Wine's PostScript driver writes at most this many bytes of a document's name into the spool
# file's %%Title: line, so a program deep in the file system has its name cut there.
TITLE_BYTES = 128

# The date stamp behind the program's path in the default document name; # stands for a digit.
DATE_STAMP = b" [##/##/## - ##:##:##]"


class WineError(RuntimeError):
    """A Wine command that the bed relies on failed."""


def driver_name(ppd):
    """The printer driver that make_base_prefix.py installs for tests/wine/ppd/<ppd>.ppd."""
    return f"MIRDAL {ppd}"


def ppd_names():
    return sorted(path.stem for path in PPD_DIR.glob("*.ppd"))


def windows_path(path):
    """The Windows name of a Unix path, through the Z: drive Wine maps to /."""
    return "Z:" + str(pathlib.Path(path).resolve()).replace("/", "\\")


def wine_environment(prefix):
    """The environment for Wine programs in `prefix`: no display, no debug chatter on stderr, no
    offers to install Mono or Gecko, no desktop menu entries."""
    environment = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    environment.update(
        WINEPREFIX=str(prefix),
        # Wine's errors on memory stay on: a good run has none, and they alone tell why a start
        # that could not lay out its memory ended.
        WINEDEBUG="-all,err+virtual",
        WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d",
    )
    environment.setdefault("HOME", str(pathlib.Path(prefix).parent))
    return environment


def wine_call(prefix, command, cwd=None, timeout=RUN_TIMEOUT):
    """Runs a command (wine, wineserver, wineboot) for `prefix` with nothing on its stdin, through
    launch.fixed_layout.

    The output goes through files, not pipes: the first program in a prefix starts Wine's own
    background processes, which inherit its output and keep it open until the wineserver ends, so
    reading a pipe to its end would wait for them instead of for the program."""
    with tempfile.TemporaryFile() as stdout, tempfile.TemporaryFile() as stderr:
        command = launch.fixed_layout(command)
        try:
            result = subprocess.run(
                command,
                env=wine_environment(prefix),
                cwd=cwd,
                stdin=subprocess.DEVNULL,
                timeout=timeout,
                stdout=stdout,
                stderr=stderr,
            )
        except subprocess.TimeoutExpired:
            result = subprocess.CompletedProcess(command, None)
        stdout.seek(0)
        stderr.seek(0)
        result.stdout, result.stderr = stdout.read(), stderr.read()
    if result.returncode is None:
        raise WineError("a Wine command hung:\n"
                        + describe(result, status=f"none: killed after {timeout} s"))
    return result


def start_server(prefix):
    """Starts the prefix's wineserver ahead of its programs and keeps it between them."""
    require_success(wine_call(prefix, ["wineserver", "-p", SERVER_LINGER], timeout=60),
                    f"starting the wineserver of {prefix}")


def stop_server(prefix):
    """Stops the prefix's wineserver and every program still running in it, and waits until it
    has gone, so the prefix's files can be copied or deleted."""
    wine_call(prefix, ["wineserver", "-k"], timeout=60)
    wine_call(prefix, ["wineserver", "-w"], timeout=60)


def copies_dir(base):
    """Where the private copies of `base` are made."""
    base = pathlib.Path(base)
    return base.with_name(base.name + "-copies")


def remove_stale_copies(base):
    """Removes the copies of `base` whose test process has gone, such as those of a test killed
    by its timeout. Copies of tests still running are left alone."""
    parent = copies_dir(base)
    if not parent.is_dir():
        return
    for copy in parent.iterdir():
        if not _process_is_alive(_owner_of(copy)):
            shutil.rmtree(copy, ignore_errors=True)


def _owner_of(copy):
    # A copy's directory is named prefix-<pid of its test process>-<random>.
    try:
        return int(copy.name.split("-")[1])
    except (IndexError, ValueError):
        return None


def _process_is_alive(pid):
    if pid is None:
        return False
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return False
    except PermissionError:
        return True
    return True


def document_title(path):
    """The pattern of the %%Title: line of a default-named document of the program at `path` (its
    Windows name, bytes): the whole name, or exactly its first TITLE_BYTES bytes."""
    atoms = [re.escape(path[i:i + 1]) for i in range(len(path))]
    atoms += [rb"\d" if byte == ord("#") else re.escape(bytes([byte])) for byte in DATE_STAMP]
    return re.compile(b"".join(atoms[:TITLE_BYTES]))


def win64_dir():
    return environment_path("MIRDAL_WIN64_DIR")


def environment_path(name):
    value = os.environ.get(name)
    if not value:
        raise WineError(f"{name} is not set; run the Wine tests through ctest in the win64 build")
    return pathlib.Path(value)


def require_success(result, what):
    """Gives `result`, or raises WineError with all it gave when its command failed."""
    if result.returncode != 0:
        raise WineError(f"{what} failed:\n{describe(result)}")
    return result


def assert_clean_exit(test, result, stdout=None):
    """Checks that a Windows program ended with status 0 and wrote nothing on stderr, and, where
    `stdout` is given, exactly that on stdout. A failure shows all that the call gave."""
    test.assertEqual(result.returncode, 0, describe(result))
    test.assertEqual(result.stderr, b"", describe(result))
    if stdout is not None:
        test.assertEqual(result.stdout, stdout, describe(result))


class Prefix:
    """A private Wine prefix, copied from the base prefix on entry and deleted on exit."""

    def __init__(self, wow64=False):
        self._wow64 = wow64
        self._root = None
        self.path = None

    def __enter__(self):
        if self._wow64:
            base = environment_path("MIRDAL_WOW64_PREFIX")
            maker = "wine_release_exe_bed"
        else:
            base = environment_path("MIRDAL_BASE_PREFIX")
            maker = "wine_base_prefix"
        if not (base / "system.reg").is_file():
            raise WineError(f"no base prefix at {base}; the {maker} test makes it")
        parent = copies_dir(base)
        parent.mkdir(parents=True, exist_ok=True)
        self._root = pathlib.Path(tempfile.mkdtemp(prefix=f"prefix-{os.getpid()}-", dir=parent))
        self.path = self._root / "prefix"
        try:
            subprocess.run(["cp", "-a", str(base), str(self.path)], check=True,
                           stdin=subprocess.DEVNULL, timeout=RUN_TIMEOUT)
            start_server(self.path)
        except BaseException:
            self._remove()
            raise
        return self

    def __exit__(self, *exception):
        self._remove()
        return False

    def _remove(self):
        if self.path is not None and self.path.exists():
            try:
                stop_server(self.path)
            except WineError:
                pass
        if self._root is not None:
            shutil.rmtree(self._root, ignore_errors=True)

    @property
    def drive_c(self):
        return self.path / "drive_c"

    @property
    def spool(self):
        """Where Wine keeps the spool files of jobs; it keeps those of aborted jobs only."""
        return self.drive_c / "windows" / "system32" / "spool" / "printers"

    def spooled_titles(self):
        """The %%Title: lines of the spool files there, without their label."""
        label = b"%%Title: "
        return [line[len(label):] for spooled in sorted(self.spool.glob("*.SPL"))
                for line in spooled.read_bytes().splitlines() if line.startswith(label)]

    def run(self, exe, *args, timeout=RUN_TIMEOUT):
        """Runs a Windows program in this prefix and gives its subprocess.CompletedProcess (bytes
        stdout and stderr). `exe` is a file name in the win64 build directory or an absolute path.
        The program starts in a Unix directory, so its current directory is on Z: and
        "C:MATRIX.IMP" means drive_c/MATRIX.IMP."""
        program = pathlib.Path(exe)
        if not program.is_absolute():
            program = win64_dir() / program
        return self._start("wine", program, args, timeout)

    def run_32bit(self, exe, *args, timeout=RUN_TIMEOUT):
        """Runs a 32-bit Windows program, given by its absolute path, through the 32-bit Wine, as
        `run` does. Only a WoW64 prefix has what such a program needs."""
        if not self._wow64:
            raise WineError("a 32-bit program needs Prefix(wow64=True)")
        loader = wine32.Runtime(environment_path("MIRDAL_WINE32_DIR")).loader
        if not loader.is_file():
            raise WineError(f"no 32-bit Wine loader {loader}; make_wow64_prefix.py makes it")
        return self._start(loader, pathlib.Path(exe), args, timeout)

    def _start(self, loader, program, args, timeout):
        if not program.is_file():
            raise WineError(f"no program {program}")
        return wine_call(self.path, [loader, program, *args], cwd=self._root, timeout=timeout)

    def setup(self, *args):
        """Runs the bed's wine_setup.exe with these arguments (see `wine_setup.exe --help`). A
        failure raises WineError."""
        return require_success(self.run("wine_setup.exe", *args), "wine_setup " + " ".join(args))

    def add_printer(self, name, port="LPT1:", ppd="matrix72", default=True):
        """Adds a local printer that uses the driver for tests/wine/ppd/<ppd>.ppd, and makes it the
        default printer unless `default` is false."""
        if ppd not in ppd_names():
            raise WineError(f"no PPD {ppd!r} in {PPD_DIR}; there are {ppd_names()}")
        self.setup("add-printer", name, port, driver_name(ppd))
        if default:
            self.setup("set-default", name)

    def set_version(self, version):
        """Sets the Windows version that Wine reports to the programs started after this."""
        if version not in VERSIONS:
            raise WineError(f"unknown Windows version {version!r}; Wine knows {sorted(VERSIONS)}")
        command = ["wine", "reg", "add", r"HKCU\Software\Wine", "/v", "Version", "/d", version,
                   "/f"]
        require_success(wine_call(self.path, command), f"setting the version {version}")

    def marker(self):
        """The bytes of the marker file C:MATRIX.IMP, or None when there is none."""
        try:
            return (self.drive_c / "MATRIX.IMP").read_bytes()
        except FileNotFoundError:
            return None
