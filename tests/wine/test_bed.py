"""The Wine test bed itself: a private prefix gets a working printer from the bed's tool, and the
program runs in it."""

import unittest

from winebed import Prefix, driver_name


class TestBed(unittest.TestCase):
    def test_prefix_with_a_printer_runs_the_program(self):
        with Prefix() as p:
            self.assertEqual(p.setup("printers").stdout, b"")
            self.assertEqual(p.setup("default").stdout, b"\n")

            p.add_printer("Bed Matrix", port="LPT2:")
            p.add_printer("Bed Laser", port="FILE:", ppd="matrix300", default=False)
            self.assertEqual(
                p.setup("printers").stdout.decode().splitlines(),
                [
                    f"Bed Laser\tFILE:\t{driver_name('matrix300')}",
                    f"Bed Matrix\tLPT2:\t{driver_name('matrix72')}",
                ],
            )
            self.assertEqual(p.setup("default").stdout, b"Bed Matrix\n")
            failed = p.setup("page", "No Such Printer", check=False)
            self.assertNotEqual(failed.returncode, 0)
            self.assertIn(b"CreateDCA", failed.stderr)

            result = p.run("mirdal.exe")
            self.assertEqual((result.returncode, result.stdout, result.stderr), (0, b"", b""))

    def test_versions_and_page_sizes(self):
        with Prefix() as p:
            p.add_printer("Bed 72")
            p.add_printer("Bed 300", ppd="matrix300", default=False)
            # Windows 9x finds the driver in its own environment, so the printers work there too.
            for version, reported in [("win98", b"1 4.10"), ("nt40", b"2 4.0"),
                                      ("winxp64", b"2 5.2"), ("win10", b"2 6.2")]:
                with self.subTest(version=version):
                    p.set_version(version)
                    self.assertEqual(p.setup("version").stdout, reported + b"\n")
                    self.assertEqual(p.setup("page", "Bed 72").stdout, b"612 792\n")
                    self.assertEqual(p.setup("page", "Bed 300").stdout, b"2550 3300\n")
            p.set_version("win98")
            p.add_printer("Added Under 98", ppd="matrix300")
            self.assertEqual(p.setup("page", "Added Under 98").stdout, b"2550 3300\n")
            # Settings go through the driver's settings module, which 9x looks up in its own
            # environment as well.
            p.setup("landscape", "Bed 72")
            self.assertEqual(p.setup("page", "Bed 72").stdout, b"792 612\n")

    def test_prefixes_are_private(self):
        with Prefix() as first, Prefix() as second:
            first.add_printer("Only In First")
            (first.drive_c / "MATRIX.IMP").write_bytes(b"x")
            self.assertEqual(second.setup("printers").stdout, b"")
            self.assertIsNone(second.marker())
            self.assertEqual(first.marker(), b"x")
            first_path = first.path
        self.assertFalse(first_path.exists())


if __name__ == "__main__":
    unittest.main()
