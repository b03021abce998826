// The printer list against the fake spooler: what is listed, in which order, and which printers are
// opened and closed on the way.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <ostream>

#include "fake/fake_windows.h"
#include "printing/printer_list.h"
#include "printing/working_buffer.h"

namespace mirdal {

// Declared in mirdal, beside PrinterEntry, so gtest finds it by argument-dependent lookup and
// failure messages show all four texts.
static void PrintTo(const PrinterEntry& e, std::ostream* out) {
    *out << "{" << e.name << " | " << e.port << " | " << e.kind << " | " << e.driver << "}";
}

namespace {

using testing::_;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;

// The two attribute bits from which the listed kind is decided.
constexpr win::DWORD kLocal = win::kPrinterAttributeLocal;
constexpr win::DWORD kNetwork = win::kPrinterAttributeNetwork;

// A fake spooler printer with a default port and driver, marked local unless other attributes are
// given.
fake::Printer printer(std::string name,
                      std::string port = "LPT1:", std::string driver = "Fake Matrix Driver",
                      win::DWORD attributes = kLocal) {
    fake::Printer p;
    p.name = std::move(name);
    p.port = std::move(port);
    p.driver = std::move(driver);
    p.attributes = attributes;
    return p;
}

// The argument strings of every logged call to fn, in call order.
std::vector<std::string> arguments_of(const fake::FakeWindows& windows, const std::string& fn) {
    std::vector<std::string> arguments;
    for (const auto& call : windows.calls_of(fn)) arguments.push_back(call.arguments);
    return arguments;
}

class PrinterListTest : public testing::Test {
protected:
    // details false lists names only, and local_only keeps only printers marked local. nt_family
    // lives as long as the fixture, so repeated calls in one test reuse its version answer.
    PrinterList list(bool details = true, bool local_only = false) {
        return GETPRINTERS(windows, nt_family, details, local_only);
    }

    fake::FakeWindows windows;
    NtFamilyTest nt_family;
};

// platform_id and major are handed to the fake's version; level is the enumeration level expected
// for that family.
struct Family {
    const char* label;
    win::DWORD platform_id;
    win::DWORD major;
    win::DWORD level;
};
void PrintTo(const Family& family, std::ostream* out) { *out << family.label; }

class PrinterListPerFamily : public PrinterListTest, public testing::WithParamInterface<Family> {};

// The sequence is one version query, then EnumPrintersA with size 0 to learn the size, an
// allocation of that size, and a second EnumPrintersA to read. Each printer is then opened, sized
// and read with GetPrinterA level 2 and closed, before the next is opened.
TEST_P(PrinterListPerFamily, ListsEachPrinterReadAndClosedInTurnWithBuffersOfTheReportedSize) {
    const Family family = GetParam();
    windows.set_version(family.platform_id, family.major);
    // The spooler's order is kept, not sorted, and the comma-joined network port passes unchanged.
    windows.printers = {printer("Zeta Matrix", "LPT1:", "Epson LX-300", kLocal),
                        printer("alpha laser", "\\\\server\\lpt2, com1", "HP", kNetwork)};

    EXPECT_THAT(list(), ElementsAre(PrinterEntry{"Zeta Matrix", "LPT1:", "LOCAL", "Epson LX-300"},
                                    PrinterEntry{"alpha laser", "\\\\server\\lpt2, com1", "NETWORK",
                                                 "HP"}));

    EXPECT_THAT(
        windows.call_names(),
        ElementsAre("GetVersionExA", "EnumPrintersA", "allocate", "EnumPrintersA", "OpenPrinterA",
                    "GetPrinterA", "allocate", "GetPrinterA", "ClosePrinter", "OpenPrinterA",
                    "GetPrinterA", "allocate", "GetPrinterA", "ClosePrinter"));
    // Every printer opened during the listing is closed again by the time it ends.
    EXPECT_EQ(windows.open_handles("printer"), 0);

    // What the spooler reports as needed, asked of an identical world.
    fake::FakeWindows twin;
    twin.version = windows.version;
    twin.printers = windows.printers;
    win::DWORD list_size = 0, detail_size = 0, count = 0;
    // The same flags, level and null server as GETPRINTERS, with no buffer, so list_size receives
    // the size needed.
    twin.EnumPrintersA(6, nullptr, family.level, nullptr, 0, &list_size, &count);
    win::HANDLE first = nullptr;
    twin.OpenPrinterA("Zeta Matrix", &first);
    // Level 2 with no buffer gives the detail size the spooler reports for the first printer.
    twin.GetPrinterA(first, 2, nullptr, 0, &detail_size);

    const std::string level = " level=" + std::to_string(family.level);
    // The first enumeration passes size 0; the second passes exactly the size the first reported.
    EXPECT_THAT(arguments_of(windows, "EnumPrintersA"),
                ElementsAre("flags=6 server=null" + level + " size=0",
                            "flags=6 server=null" + level + " size=" + std::to_string(list_size)));
    // The last two GetPrinterA calls, for "alpha laser", are left unchecked with _.
    EXPECT_THAT(arguments_of(windows, "GetPrinterA"),
                ElementsAre("Zeta Matrix level=2 size=0",
                            "Zeta Matrix level=2 size=" + std::to_string(detail_size), _, _));
    // The allocations are the list buffer, then the first printer's detail buffer; the third, for
    // the second printer, is unchecked.
    EXPECT_THAT(arguments_of(windows, "allocate"),
                ElementsAre(std::to_string(list_size), std::to_string(detail_size), _));
}

INSTANTIATE_TEST_SUITE_P(, PrinterListPerFamily,
                         testing::Values(Family{"Nt5", win::kVerPlatformWin32Nt, 5, 4},
                                         Family{"Nt4", win::kVerPlatformWin32Nt, 4, 4},
                                         Family{"Windows98", win::kVerPlatformWin32Windows, 4, 5}),
                         [](const auto& info) { return std::string(info.param.label); });

// With no printers the sizing call reports nothing, so there is neither an allocation nor a second
// enumeration.
TEST_F(PrinterListTest, NoPrintersGivesTheEmptyListAfterOneEnumerationCall) {
    EXPECT_THAT(list(), IsEmpty());
    EXPECT_THAT(windows.call_names(), ElementsAre("GetVersionExA", "EnumPrintersA"));
}

// The sizing call succeeds and the reading call fails; GETPRINTERS returns empty without calling
// again.
TEST_F(PrinterListTest, FailingSecondEnumerationGivesTheEmptyListAndIsNotRetried) {
    windows.printers = {printer("A")};
    windows.fail("EnumPrintersA", 2);
    EXPECT_THAT(list(), IsEmpty());
    EXPECT_THAT(windows.call_names(),
                ElementsAre("GetVersionExA", "EnumPrintersA", "allocate", "EnumPrintersA"));
}

struct MiddlePrinterCase {
    const char* label;
    // Applied to the middle printer only, before the listing.
    std::function<void(fake::Printer&)> trouble;
    std::vector<PrinterEntry> listed;
    // The printer names expected in the ClosePrinter log, in order.
    std::vector<std::string> closed;
};
void PrintTo(const MiddlePrinterCase& c, std::ostream* out) { *out << c.label; }

class PrinterListMiddlePrinter : public PrinterListTest,
                                 public testing::WithParamInterface<MiddlePrinterCase> {};

// B is index 1. Whatever its trouble, A and C are listed, all three are opened, and none is left
// open.
TEST_P(PrinterListMiddlePrinter, TroubleWithOnePrinterLeavesTheOthersListed) {
    windows.printers = {printer("A", "LPT1:", "DA"), printer("B", "LPT2:", "DB"),
                        printer("C", "COM1:", "DC")};
    GetParam().trouble(windows.printers[1]);

    // ElementsAreArray checks both the entries and their order.
    EXPECT_THAT(list(), ElementsAreArray(GetParam().listed));
    EXPECT_THAT(arguments_of(windows, "OpenPrinterA"), ElementsAre("A", "B", "C"));
    EXPECT_THAT(arguments_of(windows, "ClosePrinter"), ElementsAreArray(GetParam().closed));
    EXPECT_EQ(windows.open_handles("printer"), 0);
}

const PrinterEntry kA{"A", "LPT1:", "LOCAL", "DA"};
const PrinterEntry kC{"C", "COM1:", "LOCAL", "DC"};

// A printer that does not open is dropped and never closed. Details sized zero drop it after it
// was opened, and it is still closed. A failed detail read lists it with "Error" as port and
// driver, while its kind stays LOCAL. A null port or driver lists that text empty.
INSTANTIATE_TEST_SUITE_P(
    , PrinterListMiddlePrinter,
    testing::Values(MiddlePrinterCase{"DoesNotOpen",
                                      [](fake::Printer& p) { p.opens = false; },
                                      {kA, kC},
                                      {"A", "C"}},
                    MiddlePrinterCase{"DetailsSizedZero",
                                      [](fake::Printer& p) { p.details_sized_zero = true; },
                                      {kA, kC},
                                      {"A", "B", "C"}},
                    MiddlePrinterCase{"DetailReadFails",
                                      [](fake::Printer& p) { p.details_read_fails = true; },
                                      {kA, {"B", "Error", "LOCAL", "Error"}, kC},
                                      {"A", "B", "C"}},
                    MiddlePrinterCase{"NullPort",
                                      [](fake::Printer& p) { p.null_port = true; },
                                      {kA, {"B", "", "LOCAL", "DB"}, kC},
                                      {"A", "B", "C"}},
                    MiddlePrinterCase{"NullDriver",
                                      [](fake::Printer& p) { p.null_driver = true; },
                                      {kA, {"B", "LPT2:", "LOCAL", ""}, kC},
                                      {"A", "B", "C"}}),
    [](const auto& info) { return std::string(info.param.label); });

// The local bit wins over the network bit. With neither bit set the kind is "ERROR" in capitals,
// unlike the "Error" texts of a failed detail read.
TEST_F(PrinterListTest, KindComesFromTheLocalBitFirstThenTheNetworkBit) {
    const std::vector<std::pair<win::DWORD, std::string>> kinds = {
        {kLocal, "LOCAL"}, {kNetwork, "NETWORK"},        {kLocal | kNetwork, "LOCAL"},
        {0, "ERROR"},      {0x4 | 0x8 | 0x400, "ERROR"},  // shared, direct, work offline: no bit
                                                          // that decides
    };
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        // The printers are named P0 to P4 in table order, so listed[i] matches kinds[i].
        windows.printers.push_back(printer("P" + std::to_string(i), "LPT1:", "D", kinds[i].first));
    }
    const PrinterList listed = list();
    ASSERT_EQ(listed.size(), kinds.size());
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        EXPECT_EQ(listed[i].kind, kinds[i].second) << "attributes " << kinds[i].first;
    }
}

// Both duplicates are listed, in order. Spaces, commas, mixed case and a byte above 127 pass
// unchanged, with nothing trimmed.
TEST_F(PrinterListTest, DuplicatesStayInOrderAndTextsPassByteForByte) {
    windows.printers = {printer("Dup", "lpt1:, Com2 ", "Drv, \xE9x "),
                        printer("Dup", "lpt1:, Com2 ", "Drv, \xE9x ")};
    const PrinterEntry dup{"Dup", "lpt1:, Com2 ", "LOCAL", "Drv, \xE9x "};
    EXPECT_THAT(list(), ElementsAre(dup, dup));
}

// Names only: port, kind and driver stay empty, no printer is opened or asked for details, and the
// spooler's order B, A, C is kept.
TEST_F(PrinterListTest, NamesOnlyOpensNoPrinter) {
    windows.printers = {printer("B"), printer("A", "FILE:", "D", kNetwork), printer("C")};
    EXPECT_THAT(list(false),
                ElementsAre(PrinterEntry{"B", "", "", ""}, PrinterEntry{"A", "", "", ""},
                            PrinterEntry{"C", "", "", ""}));
    EXPECT_EQ(windows.count("OpenPrinterA"), 0);
    EXPECT_EQ(windows.count("GetPrinterA"), 0);
}

class PrinterListLocalOnly : public PrinterListTest, public testing::WithParamInterface<bool> {};

// Printers with the local bit are kept, even when the network bit is set too, while those with the
// network bit alone or no bit are dropped. With details on, only the kept printers are opened.
TEST_P(PrinterListLocalOnly, TakesOnlyPrintersMarkedLocalWhereverTheyStand) {
    const bool details = GetParam();
    windows.printers = {printer("N1", "LPT1:", "D", kNetwork), printer("L1", "LPT2:", "D", kLocal),
                        printer("N2", "LPT3:", "D", kNetwork),
                        printer("L2", "COM1:", "D", kLocal | kNetwork),
                        printer("E", "FILE:", "D", 0)};
    std::vector<std::string> names;
    for (const auto& entry : list(details, true)) names.push_back(entry.name);
    EXPECT_THAT(names, ElementsAre("L1", "L2"));
    const std::vector<std::string> opened =
        details ? std::vector<std::string>{"L1", "L2"} : std::vector<std::string>{};
    EXPECT_EQ(arguments_of(windows, "OpenPrinterA"), opened);
}

INSTANTIATE_TEST_SUITE_P(, PrinterListLocalOnly, testing::Bool(),
                         [](const auto& info) { return info.param ? "WithDetails" : "NamesOnly"; });

// Two listings on the same nt_family query the version only once. The one argument logged is 148,
// the structure size handed to GetVersionExA.
TEST_F(PrinterListTest, VersionIsAskedOncePerProcess) {
    windows.printers = {printer("A")};
    list();
    list();
    EXPECT_EQ(windows.count("GetVersionExA"), 1);
    EXPECT_THAT(arguments_of(windows, "GetVersionExA"), ElementsAre("148"));
}

// The failed query is not repeated on the second listing, and level 5 is used for every
// enumeration afterwards.
TEST_F(PrinterListTest, FailedVersionQuerySelectsLevelFiveForTheRestOfTheProcess) {
    windows.printers = {printer("A")};
    windows.fail("GetVersionExA", 1);
    EXPECT_EQ(list().size(), 1u);
    EXPECT_EQ(list().size(), 1u);
    EXPECT_EQ(windows.count("GetVersionExA"), 1);
    for (const auto& arguments : arguments_of(windows, "EnumPrintersA")) {
        EXPECT_THAT(arguments, testing::HasSubstr(" level=5 "));
    }
}

// A spooler that answers with more records than its buffer holds, or with texts that lie outside
// the buffer or run to its end without a NUL. Nothing outside the buffer may be read (the
// sanitizer would stop the test), and what lies outside counts as the empty text.
struct LyingSpooler {
    const char* label;
    win::DWORD level;  // the answer lied about: 4 the printer list, 2 a printer's details
    // Alters the spooler's answer in place: the buffer, its size and the record count returned.
    std::function<void(win::BYTE* buffer, win::DWORD size, win::DWORD* returned)> lie;
    std::vector<PrinterEntry> listed;
    // The names OpenPrinterA is expected to receive, in order.
    std::vector<std::string> opened;
};
void PrintTo(const LyingSpooler& c, std::ostream* out) { *out << c.label; }

// `offset` bytes from the buffer's start, which may lie outside it: reckoned as a number, so the
// test itself forms no pointer beyond the buffer.
char* address(win::BYTE* buffer, std::ptrdiff_t offset) {
    return reinterpret_cast<char*>(reinterpret_cast<std::uintptr_t>(buffer) + offset);
}

// Stores the pointer value text into a field of the first record, which starts at the buffer's
// start. memcpy copies the pointer's bytes, so no pointer-typed object is written into the byte
// buffer.
void point_first_record(win::BYTE* buffer, std::size_t field_offset, char* text) {
    std::memcpy(buffer + field_offset, &text, sizeof text);
}

class PrinterListLyingSpooler : public PrinterListTest,
                                public testing::WithParamInterface<LyingSpooler> {};

TEST_P(PrinterListLyingSpooler, ReadsNothingOutsideTheBuffer) {
    const LyingSpooler& c = GetParam();
    // NT: level 4 records, the texts packed from the buffer's end, "A" last of all.
    windows.printers = {printer("A", "LPT1:", "DA"), printer("B", "LPT2:", "DB")};
    // Every spooler answer passes through this hook. Level 4 answers are altered when the case
    // lies about level 4. At level 2, only the answer whose next-to-last byte is 'A' is altered,
    // so B's details always stay as the spooler gave them.
    windows.tamper_with_spooler_answer = [&](win::DWORD level, win::BYTE* buffer, win::DWORD size,
                                             win::DWORD* returned) {
        if (level == c.level && (level != 2 || buffer[size - 2] == 'A')) {
            c.lie(buffer, size, returned);
        }
    };
    // In every case B is listed intact, whatever was done to A's record.
    EXPECT_THAT(list(), ElementsAreArray(c.listed));
    EXPECT_THAT(arguments_of(windows, "OpenPrinterA"), ElementsAreArray(c.opened));
    EXPECT_EQ(windows.open_handles("printer"), 0);
}

// The offsets of the name field in a level 4 record and of the port field in a level 2 record.
constexpr std::size_t kNameField = offsetof(win::PRINTER_INFO_4A, pPrinterName);
constexpr std::size_t kPortField = offsetof(win::PRINTER_INFO_2A, pPortName);
const PrinterEntry kListedB{"B", "LPT2:", "LOCAL", "DB"};

// A record count far too large still yields only the two records the buffer holds. A name outside
// the buffer is read as empty: OpenPrinterA gets "" and that entry is not listed. A name without
// its NUL is read to the buffer's end as "Ax", opened, and not listed. A port outside the buffer
// lists as empty.
INSTANTIATE_TEST_SUITE_P(
    , PrinterListLyingSpooler,
    testing::Values(
        LyingSpooler{"MoreRecordsThanTheBufferHolds",
                     4,
                     [](win::BYTE*, win::DWORD, win::DWORD* returned) { *returned = 0xFFFFFFFF; },
                     {{"A", "LPT1:", "LOCAL", "DA"}, kListedB},
                     {"A", "B"}},
        LyingSpooler{"NameAtTheBuffersEnd",
                     4,
                     [](win::BYTE* buffer, win::DWORD size, win::DWORD*) {
                         point_first_record(buffer, kNameField, address(buffer, size));
                     },
                     {kListedB},
                     {"", "B"}},
        LyingSpooler{"NamePastTheBuffersEnd",
                     4,
                     [](win::BYTE* buffer, win::DWORD size, win::DWORD*) {
                         point_first_record(buffer, kNameField, address(buffer, size + 64));
                     },
                     {kListedB},
                     {"", "B"}},
        LyingSpooler{"NameBeforeTheBuffersStart",
                     4,
                     [](win::BYTE* buffer, win::DWORD, win::DWORD*) {
                         point_first_record(buffer, kNameField, address(buffer, -1));
                     },
                     {kListedB},
                     {"", "B"}},
        LyingSpooler{"NameWithoutItsNul",
                     4,
                     [](win::BYTE* buffer, win::DWORD size, win::DWORD*) {
                         buffer[size - 1] = 'x';  // "A" and its NUL are the buffer's last bytes
                     },
                     {kListedB},
                     {"Ax", "B"}},
        LyingSpooler{"PortAtTheBuffersEnd",
                     2,
                     [](win::BYTE* buffer, win::DWORD size, win::DWORD*) {
                         point_first_record(buffer, kPortField, address(buffer, size));
                     },
                     {{"A", "", "LOCAL", "DA"}, kListedB},
                     {"A", "B"}},
        LyingSpooler{"PortBeforeTheBuffersStart",
                     2,
                     [](win::BYTE* buffer, win::DWORD, win::DWORD*) {
                         point_first_record(buffer, kPortField, address(buffer, -8));
                     },
                     {{"A", "", "LOCAL", "DA"}, kListedB},
                     {"A", "B"}},
        LyingSpooler{"PortWithoutItsNul",
                     2,
                     [](win::BYTE* buffer, win::DWORD size, win::DWORD*) {
                         // "LPT" overwrites the last three bytes, including the final NUL, so the
                         // port runs to the buffer's end.
                         std::memcpy(buffer + size - 3, "LPT", 3);
                         // The port is then read as exactly those three bytes and nothing beyond
                         // them.
                         point_first_record(buffer, kPortField, address(buffer, size - 3));
                     },
                     {{"A", "LPT", "LOCAL", "DA"}, kListedB},
                     {"A", "B"}}),
    [](const auto& info) { return std::string(info.param.label); });

// The parameter is the allocation the fake refuses, counting from 1.
class PrinterListMemory : public PrinterListTest, public testing::WithParamInterface<int> {};

TEST_P(PrinterListMemory, EndsTheListingWithNoPrinterLeftOpen) {
    windows.printers = {printer("A"), printer("B")};
    windows.refuse_allocation(GetParam());
    // The refusal surfaces from GETPRINTERS as an OutOfMemory exception.
    EXPECT_THROW(list(), OutOfMemory);
    EXPECT_EQ(windows.open_handles("printer"), 0);
    // Refusing the first allocation, for the list buffer, leaves no printer opened. Refusing the
    // second, A's detail buffer, leaves A opened once and still closed when the exception ends the
    // listing.
    EXPECT_EQ(windows.count("OpenPrinterA"), GetParam() - 1);
}

// The enumeration buffer, then the first printer's detail buffer.
INSTANTIATE_TEST_SUITE_P(, PrinterListMemory, testing::Values(1, 2), [](const auto& info) {
    return info.param == 1 ? "ForTheList" : "ForAPrintersDetails";
});

}  // namespace
}  // namespace mirdal
