"""The shipped 32-bit mirdal.exe itself, run by the 32-bit Wine under user-mode emulation in a WoW64
prefix, under NT versions and under Windows 9x, which runs 32-bit programs only: a matrix default
on LPT1: leaves the exact marker file and one aborted job named after the exe; a default on a
serial port removes an old marker file. Every run ends with status 0 and says nothing."""

import unittest

import winebed
from test_probe import MATRIX_MARKER, STALE_MARKER, ProbeRuns


class ReleaseExe(ProbeRuns):
    """A matrix printer on LPT1: and the same on COM1:, each made the default in turn. The matrix
    printer's stored orientation is landscape, so a portrait page in its marker file also shows
    that the portrait setting reached the driver of the program's own width."""

    WOW64 = True

    @classmethod
    def add_printers(cls):
        # Made by the 64-bit Wine: the emulated one only runs the program under test.
        cls.prefix.add_printer("Matrix LPT", port="LPT1:", ppd="matrix72", default=False)
        cls.prefix.add_printer("Matrix COM", port="COM1:", ppd="matrix72", default=False)
        cls.prefix.setup("landscape", "Matrix LPT")

    def start(self, exe, arguments):
        return self.prefix.run_32bit(exe, *arguments)

    def test_runs_under_nt_and_windows_9x(self):
        exe = winebed.environment_path("MIRDAL_RELEASE_EXE")
        title = winebed.document_title(winebed.windows_path(exe).encode())
        for version, default, marker_before, marker_after in [
                ("win10", "Matrix LPT", None, MATRIX_MARKER),
                ("win10", "Matrix COM", STALE_MARKER, None),
                ("nt40", "Matrix LPT", STALE_MARKER, MATRIX_MARKER),
                ("win98", "Matrix LPT", None, MATRIX_MARKER),
                ("win98", "Matrix COM", STALE_MARKER, None)]:
            with self.subTest(version=version, default=default):
                self.make_default(default)
                self.use_version(version)
                marker, titles = self.probe(marker_before, (), exe=exe)
                # A device context that fails to open gives a file of the same size, of zeros, so
                # the whole bytes are compared.
                self.assertEqual(marker, marker_after)
                # The one document the run started, aborted: Wine keeps the spool file of an
                # aborted job only.
                self.assertEqual(len(titles), 1, titles)
                self.assertTitle(titles[0], title)


if __name__ == "__main__":
    unittest.main()
