"""The printer object on Wine's real GDI and spooler, through printer_object_driver.exe: the page it
measures in portrait whatever the printer's stored orientation, the failed state for a name that is
no printer, and a document started and aborted that leaves nothing in the queue or at the port."""

import re
import unittest

import winebed
from winebed import Prefix

DEFAULT_NAME = re.compile(rb"(.*) \[(\d\d)/(\d\d)/(\d\d) - (\d\d):(\d\d):(\d\d)\]")


class PrinterObject(unittest.TestCase):
    """All cases share one prefix with a 72 dpi and a 300 dpi Letter printer, the first the
    default, and a 72 dpi one whose stored orientation is landscape."""

    @classmethod
    def setUpClass(cls):
        cls.prefix = Prefix().__enter__()
        cls.prefix.add_printer("Matrix 72", port="LPT1:", ppd="matrix72")
        cls.prefix.add_printer("Laser 300", port="LPT2:", ppd="matrix300", default=False)
        cls.prefix.add_printer("Turned 72", port="LPT3:", ppd="matrix72", default=False)
        cls.prefix.setup("landscape", "Turned 72")

    @classmethod
    def tearDownClass(cls):
        cls.prefix.__exit__(None, None, None)

    def driver(self, *args):
        result = self.prefix.run("printer_object_driver.exe", *args)
        winebed.assert_clean_exit(self, result)
        lines = [line.split(b"\t", 1) for line in result.stdout.splitlines()]
        return [(field.decode(), value) for field, value in lines]

    def record(self, name):
        return dict(self.driver(name))

    def test_pages_are_measured_in_device_units(self):
        for name, asked, width, height, dpi in [("Matrix 72", "Matrix 72", b"612", b"792", b"72"),
                                                ("Laser 300", "Laser 300", b"2550", b"3300", b"300"),
                                                ("Matrix 72", "", b"612", b"792", b"72")]:
            with self.subTest(asked=asked):
                record = self.record(asked)
                self.assertEqual(record["PrinterName"], name.encode())
                self.assertEqual(record["state"], b"open")
                self.assertEqual((record["PageWidth"], record["PageHeight"]), (width, height))
                self.assertEqual((record["PixelsPerInchX"], record["PixelsPerInchY"]), (dpi, dpi))
                # Wine's PostScript driver reports no palette, whatever the PPD says of colour.
                self.assertEqual(record["NumColors"], b"-1")
                self.assertEqual(record["SetFontOk"], b"true")
                self.assertNotEqual(record["FontName"], b"")
                self.assertEqual(record["DESTROY"], b"true")

    def test_stored_landscape_is_measured_in_portrait(self):
        winebed.assert_clean_exit(self, self.prefix.setup("page", "Turned 72"), b"792 612\n")
        record = self.record("Turned 72")
        self.assertEqual((record["PageWidth"], record["PageHeight"]), (b"612", b"792"))

    def test_name_that_is_no_printer_gives_the_failed_state(self):
        record = self.record("No Such Printer")
        self.assertEqual(record["state"], b"failed")
        expected = {"PageWidth": b"0", "PageHeight": b"0", "NumColors": b"0", "LeftMargin": b"0",
                    "RightMargin": b"1", "TopMargin": b"0", "BottomMargin": b"1",
                    "PixelsPerInchX": b"0", "PixelsPerInchY": b"0", "LineHeight": b"0",
                    "BitmapsOk": b"false", "SetFontOk": b"false", "FontName": b"",
                    "DESTROY": b"true"}
        self.assertEqual({field: record[field] for field in expected}, expected)

    def test_started_and_aborted_document_leaves_nothing_behind(self):
        for spooled in self.prefix.spool.glob("*.SPL"):
            spooled.unlink()

        steps = self.driver("Matrix 72", "document")
        record = dict(steps)
        self.assertEqual([step for step in steps if step[0] in ("STARTDOC", "Printing", "ENDDOC")],
                         [("STARTDOC", b"true"), ("Printing", b"true"), ("ENDDOC", b"true"),
                          ("Printing", b"false")])

        # Kept for an aborted job only: Wine deletes the spool file of one that ends normally.
        self.assertEqual(len(list(self.prefix.spool.glob("*.SPL"))), 1)
        titles = self.prefix.spooled_titles()
        self.assertEqual(len(titles), 1)
        title = titles[0]
        path = winebed.windows_path(winebed.win64_dir() / "printer_object_driver.exe").encode()
        self.assertEqual(record["path"], path)
        self.assertIsNotNone(winebed.document_title(path).fullmatch(title), title)
        # Wine's PostScript driver keeps only the start of a long name; where the whole name fits,
        # its date and time are read back too.
        if len(path) + len(winebed.DATE_STAMP) <= winebed.TITLE_BYTES:
            match = DEFAULT_NAME.fullmatch(title)
            month, day, _, hour, minute, second = (int(group) for group in match.groups()[1:])
            self.assertTrue(1 <= month <= 12 and 1 <= day <= 31, title)
            self.assertTrue(hour < 24 and minute < 60 and second < 60, title)


if __name__ == "__main__":
    unittest.main()
