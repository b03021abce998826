"""The printer list and the default printer's name from Wine's real spooler, through
printers_driver.exe, under each platform family the program meets: win10 and winxp64 (level 4 and
the spooler's GetDefaultPrinterA), nt40 (level 4 and the profile) and win98 (level 5 and the
profile)."""

import unittest

from winebed import Prefix, assert_clean_exit, describe, driver_name

VERSIONS = ["win10", "winxp64", "nt40", "win98"]


def run_driver(test, prefix):
    """The driver's printer lines, name lines and default name."""
    result = prefix.run("printers_driver.exe")
    assert_clean_exit(test, result)
    printers, names, defaults = [], [], []
    for line in result.stdout.decode("latin-1").splitlines():
        tag, _, fields = line.partition("\t")
        {"printer": printers, "name": names, "default": defaults}[tag].append(fields)
    test.assertEqual(len(defaults), 1, describe(result))
    return [tuple(p.split("\t")) for p in printers], names, defaults[0]


class Printers(unittest.TestCase):
    def test_printers_listed_in_spooler_order_and_default_named(self):
        with Prefix() as p:
            # Added out of name order: Wine enumerates sorted by name, whatever the order added.
            p.add_printer("Zeta Matrix", port="LPT1:")
            p.add_printer("Alpha Laser", port="FILE:", ppd="matrix300", default=False)
            p.add_printer("Mid Serial", port="COM2:", default=False)
            expected = [
                ("Alpha Laser", "FILE:", "LOCAL", driver_name("matrix300")),
                ("Mid Serial", "COM2:", "LOCAL", driver_name("matrix72")),
                ("Zeta Matrix", "LPT1:", "LOCAL", driver_name("matrix72")),
            ]
            for version in VERSIONS:
                with self.subTest(version=version):
                    p.set_version(version)
                    printers, names, default = run_driver(self, p)
                    self.assertEqual(printers, expected)
                    self.assertEqual(names, [entry[0] for entry in expected])
                    self.assertEqual(default, "Zeta Matrix")

    def test_no_printers_no_default(self):
        with Prefix() as p:
            for version in VERSIONS:
                with self.subTest(version=version):
                    p.set_version(version)
                    self.assertEqual(run_driver(self, p), ([], [], ""))


if __name__ == "__main__":
    unittest.main()
