"""The whole of mirdal.exe on Wine's real spooler, PostScript driver and file system, under each
platform family the program meets: a matrix printer on LPT1: leaves the marker file; a serial port,
a 300 dpi page, printers with none of them the default and a machine with no printers remove it.
Every run ends with status 0, says nothing, aborts the one document it starts, and arguments change
nothing."""

import re
import shutil
import unittest

import winebed
from winebed import Prefix

VERSIONS = ["win10", "winxp64", "nt40", "win98"]

# What GetVersionExA reports under each of them: the proof that a run met the family it names.
REPORTED_VERSIONS = {"win10": b"2 6.2\n", "winxp64": b"2 5.2\n", "nt40": b"2 4.0\n",
                     "win98": b"1 4.10\n"}

# Arguments a caller might expect to mean something: help, a port, a printer, the marker file.
ARGUMENTS = ("--help", "/?", "COM1:", "Laser LPT", "C:MATRIX.IMP", "")

# Wine's PostScript driver on a 72 dpi Letter PPD: 612 x 792 dots, and no palette (-1).
MATRIX_MARKER = b"Largura:  612\r\nAltura.:  792\r\nCores..: -1\r\nPorta..: LPT1:\x1a"

# A marker file left by an earlier run on another printer, longer than the one a run writes.
STALE_MARKER = b"Largura:  850\r\nAltura.: 1100\r\nCores..:  2\r\nPorta..: LPT2:,LPT3:\x1a"

DEFAULT_PRINTER_KEY = r"HKCU\Software\Microsoft\Windows NT\CurrentVersion\Windows"


class ProbeRuns(unittest.TestCase):
    """One prefix for the class; every run starts with the marker state its case names and an
    empty spool directory."""

    # A class that runs a 32-bit exe needs a WoW64 prefix.
    WOW64 = False

    @classmethod
    def setUpClass(cls):
        cls.prefix = Prefix(wow64=cls.WOW64).__enter__()
        try:
            cls.add_printers()
        except BaseException:
            cls.tearDownClass()
            raise

    @classmethod
    def tearDownClass(cls):
        cls.prefix.__exit__(None, None, None)

    @classmethod
    def add_printers(cls):
        pass

    def make_default(self, name):
        # Set while the prefix reports an NT version, where Wine's spooler is surest.
        self.prefix.set_version("win10")
        if name is not None:
            self.prefix.setup("set-default", name)
            return
        # Wine keeps the default printer in this one value, for the spooler and the profile alike.
        command = ["wine", "reg", "delete", DEFAULT_PRINTER_KEY, "/v", "Device", "/f"]
        result = winebed.wine_call(self.prefix.path, command)
        self.assertEqual(result.returncode, 0, winebed.describe(result))
        winebed.assert_clean_exit(self, self.prefix.setup("default"), b"\n")

    def assertTitle(self, title, pattern):
        self.assertIsNotNone(pattern.fullmatch(title), f"{title!r} is not {pattern.pattern!r}")

    def use_version(self, version):
        self.prefix.set_version(version)
        winebed.assert_clean_exit(self, self.prefix.setup("version"), REPORTED_VERSIONS[version])

    def start(self, exe, arguments):
        return self.prefix.run(exe, *arguments)

    def probe(self, marker_before, arguments, exe="mirdal.exe"):
        """Runs the program (mirdal.exe unless another is named) from the given marker state and
        checks what every run must do; gives the marker file's bytes afterwards and the titles of
        the documents spooled."""
        marker = self.prefix.drive_c / "MATRIX.IMP"
        if marker_before is None:
            marker.unlink(missing_ok=True)
        else:
            marker.write_bytes(marker_before)
        for spooled in self.prefix.spool.glob("*.SPL"):
            spooled.unlink()

        winebed.assert_clean_exit(self, self.start(exe, arguments), b"")
        return self.prefix.marker(), self.prefix.spooled_titles()


class WithPrinters(ProbeRuns):
    """Three printers, each made the default in turn: a matrix printer, the same on a serial
    port, and a 300 dpi one on the same parallel port; then none of them the default."""

    @classmethod
    def add_printers(cls):
        cls.prefix.add_printer("Matrix LPT", port="LPT1:", ppd="matrix72", default=False)
        cls.prefix.add_printer("Matrix COM", port="COM1:", ppd="matrix72", default=False)
        cls.prefix.add_printer("Laser LPT", port="LPT1:", ppd="matrix300", default=False)

    def test_verdict_recorded_in_the_marker_file(self):
        mirdal_path = winebed.windows_path(winebed.win64_dir() / "mirdal.exe").encode()
        # With no default printer no device context opens and the measurements are all 0, and the
        # first listed printer is on LPT1:, so taking its port would give a matrix verdict. Only
        # the default printer's own entry gives the port, and there is none.
        for default, marker_after in [("Matrix LPT", MATRIX_MARKER),
                                      ("Matrix COM", None),
                                      ("Laser LPT", None),
                                      (None, None)]:
            self.make_default(default)
            for version in VERSIONS:
                self.use_version(version)
                # Both marker states, and once more with arguments: the outcome is the verdict's
                # alone.
                for marker_before, arguments in [(None, ()), (STALE_MARKER, ()),
                                                 (STALE_MARKER, ARGUMENTS)]:
                    with self.subTest(default=default, version=version,
                                      marker_before=marker_before is not None,
                                      arguments=bool(arguments)):
                        marker, titles = self.probe(marker_before, arguments)
                        self.assertEqual(marker, marker_after)
                        if default is None:
                            self.assertEqual(titles, [])
                            continue
                        # The one document the run started, aborted: its spool file is kept,
                        # which Wine deletes for a job that ends normally.
                        self.assertEqual(len(titles), 1, titles)
                        self.assertTitle(titles[0], winebed.document_title(mirdal_path))

    def test_document_name_cut_where_the_driver_cuts_it(self):
        # The driver keeps 128 bytes of the name: a program near the root keeps its date stamp,
        # one deep in the file system (here 160 bytes of path) only the start of its path.
        self.make_default("Matrix LPT")
        self.use_version("win10")
        folders = [f"deep-folder-number-{n}" for n in range(1, 8)]
        deep = self.prefix.drive_c.joinpath(*folders, "mirdal.exe")
        deep.parent.mkdir(parents=True)
        short = self.prefix.drive_c / "m.exe"
        for copy in [short, deep]:
            shutil.copy2(winebed.win64_dir() / "mirdal.exe", copy)
        deep_path = ("C:\\" + "\\".join(folders) + "\\mirdal.exe").encode()
        self.assertEqual(len(deep_path), 160)

        for exe, windows_path, title in [
                (short, b"C:\\m.exe",
                 re.compile(rb"C:\\m\.exe \[\d\d/\d\d/\d\d - \d\d:\d\d:\d\d\]")),
                (deep, deep_path, re.compile(re.escape(deep_path[:128])))]:
            with self.subTest(path=windows_path):
                marker, titles = self.probe(None, (), exe=exe)
                self.assertEqual(marker, MATRIX_MARKER)
                self.assertEqual(len(titles), 1, titles)
                self.assertTitle(titles[0], title)
                # What the other title checks rely on, at either depth.
                self.assertTitle(titles[0], winebed.document_title(windows_path))


class WithoutPrinters(ProbeRuns):
    """A machine with no printers: no default printer, nothing to measure or to print on."""

    def test_marker_file_removed(self):
        for version in VERSIONS:
            self.use_version(version)
            for marker_before, arguments in [(STALE_MARKER, ()), (None, ARGUMENTS)]:
                with self.subTest(version=version, marker_before=marker_before is not None,
                                  arguments=bool(arguments)):
                    self.assertEqual(self.probe(marker_before, arguments), (None, []))


if __name__ == "__main__":
    unittest.main()
