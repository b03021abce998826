"""The Wine test bed itself: a private prefix gets a working printer from the bed's tool, and the
program runs in it."""

import pathlib
import unittest

import launch
from winebed import Prefix, WineError, assert_clean_exit, driver_name

# The personality flag that turns address-space randomisation off.
ADDR_NO_RANDOMIZE = 0x0040000


def processes_of(prefix):
    """(program, personality) of every process that runs for `prefix`."""
    found = []
    tag = f"WINEPREFIX={prefix}".encode()
    for process in pathlib.Path("/proc").iterdir():
        try:
            if tag in (process / "environ").read_bytes().split(b"\0"):
                program = (process / "cmdline").read_bytes().split(b"\0")[0].decode()
                found.append((program, int((process / "personality").read_text(), 16)))
        except (OSError, ValueError):
            continue  # not a process, or one that has ended
    return found


class TestBed(unittest.TestCase):
    def test_prefix_with_a_printer_runs_the_program(self):
        with Prefix() as p:
            assert_clean_exit(self, p.setup("printers"), b"")
            assert_clean_exit(self, p.setup("default"), b"\n")

            p.add_printer("Bed Matrix", port="LPT2:")
            p.add_printer("Bed Laser", port="FILE:", ppd="matrix300", default=False)
            expected = (f"Bed Laser\tFILE:\t{driver_name('matrix300')}\n"
                        f"Bed Matrix\tLPT2:\t{driver_name('matrix72')}\n")
            assert_clean_exit(self, p.setup("printers"), expected.encode())
            assert_clean_exit(self, p.setup("default"), b"Bed Matrix\n")
            # A step that fails tells all its command gave.
            with self.assertRaises(WineError) as raised:
                p.setup("page", "No Such Printer")
            message = str(raised.exception)
            for part in ["wine_setup page No Such Printer failed:\ncommand: ",
                         "wine_setup.exe page 'No Such Printer'\n", "\nexit status: 1\n",
                         "\nstdout: (nothing)\n",
                         "\nstderr:\n    wine_setup: CreateDCA failed (error 0)"]:
                self.assertIn(part, message)

            assert_clean_exit(self, p.run("mirdal.exe"), b"")

    def test_versions_and_page_sizes(self):
        with Prefix() as p:
            p.add_printer("Bed 72")
            p.add_printer("Bed 300", ppd="matrix300", default=False)
            # Windows 9x finds the driver in its own environment, so the printers work there too.
            for version, reported in [("win98", b"1 4.10"), ("nt40", b"2 4.0"),
                                      ("winxp64", b"2 5.2"), ("win10", b"2 6.2")]:
                with self.subTest(version=version):
                    p.set_version(version)
                    assert_clean_exit(self, p.setup("version"), reported + b"\n")
                    assert_clean_exit(self, p.setup("page", "Bed 72"), b"612 792\n")
                    assert_clean_exit(self, p.setup("page", "Bed 300"), b"2550 3300\n")
            p.set_version("win98")
            p.add_printer("Added Under 98", ppd="matrix300")
            assert_clean_exit(self, p.setup("page", "Added Under 98"), b"2550 3300\n")
            # Settings go through the driver's settings module, which 9x looks up in its own
            # environment as well.
            p.setup("landscape", "Bed 72")
            assert_clean_exit(self, p.setup("page", "Bed 72"), b"792 612\n")

    def test_wine_runs_with_a_fixed_address_layout(self):
        if not launch.layout_is_fixed():
            self.skipTest("this machine refuses the ADDR_NO_RANDOMIZE personality")
        with Prefix() as p:
            assert_clean_exit(self, p.run("mirdal.exe"), b"")
            # The wineserver, and the services that the program's start left running.
            processes = processes_of(p.path)
            self.assertIn("/usr/lib/wine/wineserver64", [program for program, _ in processes])
            self.assertGreater(len(processes), 1, processes)
            for program, personality in processes:
                self.assertTrue(personality & ADDR_NO_RANDOMIZE, (program, hex(personality)))

    def test_prefixes_are_private(self):
        with Prefix() as first, Prefix() as second:
            first.add_printer("Only In First")
            (first.drive_c / "MATRIX.IMP").write_bytes(b"x")
            assert_clean_exit(self, second.setup("printers"), b"")
            self.assertIsNone(second.marker())
            self.assertEqual(first.marker(), b"x")
            first_path = first.path
        self.assertFalse(first_path.exists())


if __name__ == "__main__":
    unittest.main()
