"""The shipped 32-bit mirdal.exe itself, run by the 32-bit Wine under user-mode emulation in a WoW64
prefix, under NT versions and under Windows 9x, which runs 32-bit programs only: a matrix default
on LPT1: leaves the exact marker file and one aborted job named after the exe; a default on a
serial port removes an old marker file. Every run ends with status 0 and says nothing."""

import unittest

import winebed
from winebed import Prefix

# 612 x 792 dots and no palette (-1) from Wine's PostScript driver on a 72 dpi Letter PPD. The
# printer's stored orientation is landscape, so a portrait page here also shows that the portrait
# setting reached the driver of the program's width.
MATRIX_MARKER = b"Largura:  612\r\nAltura.:  792\r\nCores..: -1\r\nPorta..: LPT1:\x1a"

# A marker file an earlier run left.
OLD_MARKER = b"Largura:  850\r\nAltura.: 1100\r\nCores..:  2\r\nPorta..: LPT2:\x1a"

# What GetVersionExA reports under each version: the proof that a run met the family it names.
REPORTED_VERSIONS = {"win10": b"2 6.2\n", "nt40": b"2 4.0\n", "win98": b"1 4.10\n"}


class ReleaseExe(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.exe = winebed.environment_path("MIRDAL_RELEASE_EXE")
        cls.prefix = Prefix(wow64=True).__enter__()
        try:
            # Printers are made while the prefix reports an NT version, where Wine's spooler is
            # surest, and by the 64-bit Wine: the emulated one only runs the program.
            cls.prefix.add_printer("Matrix LPT", port="LPT1:", ppd="matrix72", default=False)
            cls.prefix.add_printer("Matrix COM", port="COM1:", ppd="matrix72", default=False)
            cls.prefix.setup("landscape", "Matrix LPT")
        except BaseException:
            cls.tearDownClass()
            raise

    @classmethod
    def tearDownClass(cls):
        cls.prefix.__exit__(None, None, None)

    def test_runs_under_nt_and_windows_9x(self):
        exe_path = winebed.windows_path(self.exe).encode()
        for version, default, marker_before, marker_after in [
                ("win10", "Matrix LPT", None, MATRIX_MARKER),
                ("win10", "Matrix COM", OLD_MARKER, None),
                ("nt40", "Matrix LPT", OLD_MARKER, MATRIX_MARKER),
                ("win98", "Matrix LPT", None, MATRIX_MARKER),
                ("win98", "Matrix COM", OLD_MARKER, None)]:
            with self.subTest(version=version, default=default):
                self.prefix.set_version("win10")
                self.prefix.setup("set-default", default)
                self.prefix.set_version(version)
                self.assertEqual(self.prefix.setup("version").stdout, REPORTED_VERSIONS[version])
                marker = self.prefix.drive_c / "MATRIX.IMP"
                if marker_before is None:
                    marker.unlink(missing_ok=True)
                else:
                    marker.write_bytes(marker_before)
                for spooled in self.prefix.spool.glob("*.SPL"):
                    spooled.unlink()

                result = self.prefix.run_32bit(self.exe)

                self.assertEqual((result.returncode, result.stdout, result.stderr), (0, b"", b""),
                                 result.stderr.decode(errors="replace"))
                # A device context that fails to open gives a file of the same size, so the whole
                # bytes are compared.
                self.assertEqual(self.prefix.marker(), marker_after)
                # The one document the run started, aborted: Wine keeps the spool file of an
                # aborted job only.
                titles = self.prefix.spooled_titles()
                self.assertEqual(len(titles), 1, titles)
                self.assertIsNotNone(winebed.document_title(exe_path).fullmatch(titles[0]),
                                     titles[0])


if __name__ == "__main__":
    unittest.main()
