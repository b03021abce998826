"""The marker file's write, existence test and deletion on Wine's real file system, through
files_driver.exe. Only what Wine does as Windows does is asserted: Wine lets CREATE_ALWAYS replace
read-only, hidden and system files, which Windows refuses, so those refusals are host-test cases."""

import shutil
import unittest

import winebed
from winebed import Prefix

EXAMPLE = bytes.fromhex(
    "4C 61 72 67 75 72 61 3A 20 20 38 35 30 0D 0A 41 6C 74 75 72 61 2E 3A 20 31 31 30 30 0D 0A 43 "
    "6F 72 65 73 2E 2E 3A 20 20 32 0D 0A 50 6F 72 74 61 2E 2E 3A 20 4C 50 54 31 3A 1A"
)


def content(width, height, colours, port):
    return (b"Largura:%5d\r\nAltura.:%5d\r\nCores..:%3d\r\nPorta..: " % (width, height, colours)
            + port + b"\x1a")


class MarkerFile(unittest.TestCase):
    """All cases share one prefix; each starts with no marker file."""

    @classmethod
    def setUpClass(cls):
        cls.prefix = Prefix().__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.prefix.__exit__(None, None, None)

    def setUp(self):
        marker = self.prefix.drive_c / "MATRIX.IMP"
        if marker.is_dir():
            shutil.rmtree(marker)
        else:
            marker.unlink(missing_ok=True)

    def driver(self, *args):
        result = self.prefix.run("files_driver.exe", *args)
        winebed.assert_clean_exit(self, result)
        return result.stdout.decode().strip()

    def write(self, width, height, colours, port):
        return self.driver("write", str(width), str(height), str(colours), port)

    def test_written_bytes(self):
        self.assertEqual(self.write(850, 1100, 2, "LPT1:"), "true")
        self.assertEqual(self.prefix.marker(), EXAMPLE)
        for width, height, colours, port in [(0, 0, -1, ""), (612, 792, 2, "lpt1:,LPT2:")]:
            with self.subTest(port=port):
                self.assertEqual(self.write(width, height, colours, port), "true")
                self.assertEqual(self.prefix.marker(),
                                 content(width, height, colours, port.encode()))

    def test_longer_old_file_is_replaced_whole(self):
        (self.prefix.drive_c / "MATRIX.IMP").write_bytes(content(850, 1100, 2, b"LPT1:," * 40))
        self.assertEqual(self.write(850, 1100, 2, "LPT1:"), "true")
        self.assertEqual(self.prefix.marker(), EXAMPLE)

    def test_written_file_is_found_and_deleted(self):
        self.assertEqual(self.driver("exists"), "false")
        self.write(850, 1100, 2, "LPT1:")
        self.assertEqual(self.driver("exists"), "true")
        self.assertEqual(self.driver("erase"), "0")
        self.assertIsNone(self.prefix.marker())
        self.assertEqual(self.driver("exists"), "false")
        self.assertEqual(self.driver("erase"), "-1")

    def test_hidden_or_system_file_is_not_found_and_stays(self):
        for attributes in ["h", "s"]:
            with self.subTest(attributes=attributes):
                self.setUp()
                self.write(850, 1100, 2, "LPT1:")
                self.driver("attributes", attributes)
                self.assertEqual(self.driver("exists"), "false")
                self.assertEqual(self.prefix.marker(), EXAMPLE)

    def test_read_only_file_is_found_but_its_deletion_refused(self):
        self.write(850, 1100, 2, "LPT1:")
        self.driver("attributes", "r")
        self.assertEqual(self.driver("exists"), "true")
        self.assertEqual(self.driver("erase"), "-1")
        self.assertEqual(self.prefix.marker(), EXAMPLE)

    def test_directory_of_that_name_is_neither_replaced_nor_found(self):
        (self.prefix.drive_c / "MATRIX.IMP").mkdir()
        self.assertEqual(self.write(850, 1100, 2, "LPT1:"), "false")
        self.assertEqual(self.driver("exists"), "false")
        self.assertEqual(self.driver("erase"), "-1")
        self.assertTrue((self.prefix.drive_c / "MATRIX.IMP").is_dir())


if __name__ == "__main__":
    unittest.main()
