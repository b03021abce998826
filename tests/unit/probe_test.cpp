// Whole runs of the probe on the fake Windows: the verdict from the default printer's port and
// measurements, the marker file it leaves, the calls a run makes, and runs ended by exhausted
// memory.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "fake/fake_windows.h"
#include "mirdal.h"

namespace mirdal {
namespace {

using testing::ElementsAre;
using testing::StartsWith;

const std::string kMarker = "C:MATRIX.IMP";

// The marker file's bytes, laid out from the field texts as given: the labels, the line ends and
// the end-of-file byte.
std::string marker_file(const std::string& width, const std::string& height,
                        const std::string& colours, const std::string& port) {
    return "Largura:" + width + "\r\nAltura.:" + height + "\r\nCores..:" + colours +
           "\r\nPorta..: " + port + "\x1A";
}

fake::Printer listed(std::string name, std::string port,
                     win::DWORD attributes = win::kPrinterAttributeLocal) {
    fake::Printer printer;
    printer.name = std::move(name);
    printer.port = std::move(port);
    printer.attributes = attributes;
    return printer;
}

// A run as the program's entry point makes it, with what it wrote to the console.
struct Outcome {
    int status;
    std::string out;
    std::string err;
};

Outcome run_probe(fake::FakeWindows& windows) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int status = run(windows);
    return {status, testing::internal::GetCapturedStdout(), testing::internal::GetCapturedStderr()};
}

class Probe : public testing::Test {
protected:
    // One default printer "Matrix" on `port`, whose device reports the given page and colours.
    void matrix_world(const std::string& port, int width = 850, int height = 1100,
                      int colours = 2) {
        windows.printers.push_back(listed("Matrix", port));
        windows.default_printer = "Matrix";
        fake::Device& device = windows.devices["Matrix"];
        device.physical_width = width;
        device.physical_height = height;
        device.num_colors = colours;
    }

    void old_marker(win::DWORD attributes = win::kFileAttributeNormal) {
        windows.files[kMarker] = {.bytes = "old marker from an earlier run",
                                  .attributes = attributes};
    }

    // The marker's bytes, or "(none)".
    std::string marker() const {
        const auto found = windows.files.find(kMarker);
        return found == windows.files.end() ? "(none)" : found->second.bytes;
    }

    fake::FakeWindows windows;
};

TEST_F(Probe, MatrixPrinterOnLpt1LeavesTheFourFactsAndNothingOnTheConsole) {
    matrix_world("LPT1:");
    const Outcome result = run_probe(windows);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(marker(), "Largura:  850\r\nAltura.: 1100\r\nCores..:  2\r\nPorta..: LPT1:\x1A");
}

// The verdict's four tests, each at its edges, over whole runs: a matrix verdict writes the marker
// file with exactly the values measured, any other removes the old one.
struct VerdictCase {
    const char* what;
    std::string port;
    int width;
    int height;
    int colours;
    std::string marker;  // "(none)": not a matrix printer
};

void PrintTo(const VerdictCase& c, std::ostream* out) { *out << c.what; }

class ProbeVerdict : public Probe, public testing::WithParamInterface<VerdictCase> {};

TEST_P(ProbeVerdict, WritesOrRemovesTheMarkerFile) {
    const VerdictCase& c = GetParam();
    matrix_world(c.port, c.width, c.height, c.colours);
    old_marker();
    EXPECT_EQ(run_probe(windows).status, 0);
    EXPECT_EQ(marker(), c.marker);
}

INSTANTIATE_TEST_SUITE_P(
    Edges, ProbeVerdict,
    testing::Values(VerdictCase{"ColoursMinusOne", "LPT1:", 850, 1100, -1,
                                marker_file("  850", " 1100", " -1", "LPT1:")},
                    VerdictCase{"ColoursTwo", "LPT1:", 850, 1100, 2,
                                marker_file("  850", " 1100", "  2", "LPT1:")},
                    VerdictCase{"ColoursThree", "LPT1:", 850, 1100, 3, "(none)"},
                    VerdictCase{"Width999", "LPT1:", 999, 1100, 2,
                                marker_file("  999", " 1100", "  2", "LPT1:")},
                    VerdictCase{"Width1000", "LPT1:", 1000, 1100, 2, "(none)"},
                    VerdictCase{"Height1999", "LPT1:", 850, 1999, 2,
                                marker_file("  850", " 1999", "  2", "LPT1:")},
                    VerdictCase{"Height2000", "LPT1:", 850, 2000, 2, "(none)"},
                    VerdictCase{"NegativeValues", "LPT1:", -5, -7, -100,
                                marker_file("   -5", "   -7", "***", "LPT1:")},
                    VerdictCase{"PortLptAlone", "LPT", 850, 1100, 2,
                                marker_file("  850", " 1100", "  2", "LPT")},
                    VerdictCase{"PortLowerCase", "lpt1:", 850, 1100, 2,
                                marker_file("  850", " 1100", "  2", "lpt1:")},
                    VerdictCase{"PortMixedCase", "LpT9", 850, 1100, 2,
                                marker_file("  850", " 1100", "  2", "LpT9")},
                    VerdictCase{"PoolLptFirst", "LPT1:,LPT2:", 850, 1100, 2,
                                marker_file("  850", " 1100", "  2", "LPT1:,LPT2:")},
                    VerdictCase{"PoolComFirst", "COM1:,LPT1:", 850, 1100, 2, "(none)"},
                    VerdictCase{"PortTooShort", "LP", 850, 1100, 2, "(none)"},
                    VerdictCase{"PortEmpty", "", 850, 1100, 2, "(none)"},
                    VerdictCase{"PortLeadingBlank", " LPT1:", 850, 1100, 2, "(none)"},
                    VerdictCase{"PortCom", "COM1:", 850, 1100, 2, "(none)"}),
    [](const auto& info) { return std::string(info.param.what); });

// Which listed entry gives the default printer's port: only one named exactly as the default.
struct NameCase {
    const char* what;
    std::vector<fake::Printer> printers;
    std::string default_name;
    bool matrix;
};

void PrintTo(const NameCase& c, std::ostream* out) { *out << c.what; }

class ProbeNameMatch : public Probe, public testing::WithParamInterface<NameCase> {};

TEST_P(ProbeNameMatch, TakesThePortOfTheFirstEntryOfExactlyTheDefaultName) {
    const NameCase& c = GetParam();
    windows.printers = c.printers;
    windows.default_printer = c.default_name;
    windows.devices[c.default_name] = fake::Device{};
    old_marker();
    EXPECT_EQ(run_probe(windows).status, 0);
    EXPECT_EQ(marker() != "(none)", c.matrix);
}

INSTANTIATE_TEST_SUITE_P(
    Names, ProbeNameMatch,
    testing::Values(
        NameCase{"LongerNameListedFirstIsAnotherPrinter",
                 {listed("Office Annex", "COM1:"), listed("Office", "LPT1:")},
                 "Office",
                 true},
        NameCase{"LongerNameOnLptIsNotTheDefault",
                 {listed("Office Annex", "LPT1:"), listed("Office", "COM1:")},
                 "Office",
                 false},
        NameCase{"FirstOfTwoEqualNamesLpt",
                 {listed("Matrix", "LPT1:"), listed("Matrix", "COM1:")},
                 "Matrix",
                 true},
        NameCase{"FirstOfTwoEqualNamesCom",
                 {listed("Matrix", "COM1:"), listed("Matrix", "LPT1:")},
                 "Matrix",
                 false},
        NameCase{"ShorterListedNameNeverMatches", {listed("Mat", "LPT1:")}, "Matrix", false},
        NameCase{"OtherLetterCaseNeverMatches", {listed("matrix", "LPT1:")}, "Matrix", false},
        NameCase{"NoDefaultPrinterMatchesNothing", {listed("Matrix", "LPT1:")}, "", false},
        // Listed only with the printer-connection bit: the probe lists connections too.
        NameCase{"DefaultIsAPrinterConnection",
                 {listed("\\\\SERVER\\Matrix", "LPT1:", win::kPrinterAttributeNetwork)},
                 "\\\\SERVER\\Matrix",
                 true}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(Probe, FallbacksOfTheLayersDecideAsTheirValuesSay) {
    // Listed on LPT1:, but no device context opens: three zeros, and the port alone decides.
    windows.printers.push_back(listed("Matrix", "LPT1:"));
    windows.default_printer = "Matrix";
    EXPECT_EQ(run_probe(windows).status, 0);
    EXPECT_EQ(marker(), marker_file("    0", "    0", "  0", "LPT1:"));
    EXPECT_EQ(windows.count("StartDocA"), 0);

    // The default printer's entry unreadable (port "Error", no parallel port) or missing from the
    // list because it cannot be opened: no parallel port, so the old marker file goes.
    const struct {
        const char* what;
        bool details_read_fails;
        bool opens;
    } no_port[] = {{"details unreadable", true, true}, {"cannot be opened", false, false}};
    for (const auto& c : no_port) {
        SCOPED_TRACE(c.what);
        fake::FakeWindows world;
        world.printers.push_back(listed("Matrix", "LPT1:"));
        world.printers.back().details_read_fails = c.details_read_fails;
        world.printers.back().opens = c.opens;
        world.default_printer = "Matrix";
        world.devices["Matrix"] = fake::Device{};
        world.files[kMarker] = {.bytes = "old"};
        EXPECT_EQ(run_probe(world).status, 0);
        EXPECT_EQ(world.files.count(kMarker), 0u);
    }
}

TEST_F(Probe, NoPrintersAtAllRemovesTheMarkerFile) {
    old_marker();
    const Outcome result = run_probe(windows);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out + result.err, "");
    EXPECT_EQ(marker(), "(none)");
    EXPECT_EQ(windows.count("EnumPrintersA"), 1);
    EXPECT_EQ(windows.count("DeleteFileA"), 1);
}

TEST_F(Probe, MarkerFileOutcomesOfBothVerdicts) {
    const struct {
        const char* what;
        bool matrix;
        bool old_file;
        win::DWORD attributes;
        std::string left;
        int deletions;
    } cases[] = {
        {"matrix replaces an older, longer file", true, true, win::kFileAttributeNormal,
         "Largura:  850\r\nAltura.: 1100\r\nCores..:  2\r\nPorta..: LPT1:\x1A", 0},
        {"matrix over a read-only file leaves it", true, true, win::kFileAttributeReadonly,
         "old marker from an earlier run", 0},
        {"matrix over a hidden file leaves it", true, true, win::kFileAttributeHidden,
         "old marker from an earlier run", 0},
        {"other verdict removes the file", false, true, win::kFileAttributeNormal, "(none)", 1},
        {"other verdict, no file: nothing deleted", false, false, 0, "(none)", 0},
        {"other verdict passes over a hidden file", false, true, win::kFileAttributeHidden,
         "old marker from an earlier run", 0},
        {"other verdict passes over a system file", false, true, win::kFileAttributeSystem,
         "old marker from an earlier run", 0},
        {"other verdict cannot delete a read-only file", false, true, win::kFileAttributeReadonly,
         "old marker from an earlier run", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fake::FakeWindows world;
        world.printers.push_back(listed("Matrix", c.matrix ? "LPT1:" : "COM1:"));
        world.default_printer = "Matrix";
        world.devices["Matrix"] = fake::Device{};
        if (c.old_file) {
            world.files[kMarker] = {.bytes = "old marker from an earlier run",
                                    .attributes = c.attributes};
        }
        const Outcome result = run_probe(world);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.out + result.err, "");
        const auto found = world.files.find(kMarker);
        EXPECT_EQ(found == world.files.end() ? "(none)" : found->second.bytes, c.left);
        EXPECT_EQ(world.count("DeleteFileA"), c.deletions);
        EXPECT_EQ(world.count("CreateFileA"), c.matrix ? 1 : 0);
    }
}

TEST_F(Probe, ARunAsksEachThingOnceAndLetsGoOfTheJobAndDeviceBeforeTheMarkerFile) {
    windows.printers.push_back(listed("Laser", "USB001"));
    matrix_world("LPT1:");
    // A driver whose own defaults are landscape and three copies: the run measures, and starts its
    // job, in portrait with one copy.
    windows.devices["Matrix"].default_orientation = win::kDmOrientLandscape;
    windows.devices["Matrix"].default_copies = 3;
    EXPECT_EQ(run_probe(windows).status, 0);
    EXPECT_THAT(windows.document_settings(), ElementsAre("orientation=1 copies=1"));
    EXPECT_EQ(marker(), "Largura:  850\r\nAltura.: 1100\r\nCores..:  2\r\nPorta..: LPT1:\x1A");

    EXPECT_EQ(windows.count("EnumPrintersA"), 2);
    EXPECT_EQ(windows.count("GetPrinterA"), 4);    // a size query and a read per printer
    EXPECT_EQ(windows.count("OpenPrinterA"), 3);   // each listed printer, then the settings step
    EXPECT_EQ(windows.count("GetVersionExA"), 2);  // the listing's family, the lookup's own
    EXPECT_EQ(windows.count("LoadLibraryA"), 1);
    EXPECT_EQ(windows.count("CreateDCA"), 1);
    EXPECT_EQ(windows.count("ResetDCA"), 1);
    EXPECT_EQ(windows.count("StartDocA"), 1);
    EXPECT_EQ(windows.count("StartPage"), 1);
    EXPECT_EQ(windows.count("AbortDoc"), 1);
    EXPECT_EQ(windows.count("EndDoc"), 0);
    EXPECT_EQ(windows.count("DeleteDC"), 1);
    EXPECT_EQ(windows.count("CreateFileA"), 1);
    EXPECT_EQ(windows.documents_started().size(), 1u);
    EXPECT_EQ(windows.documents_aborted(), 1);
    for (const char* kind : {"printer", "dc", "font", "library", "file", "search"}) {
        EXPECT_EQ(windows.open_handles(kind), 0) << kind;
    }

    const auto names = windows.call_names();
    const auto first = [&](const char* function) {
        return std::find(names.begin(), names.end(), function) - names.begin();
    };
    EXPECT_LT(first("EnumPrintersA"), first("LoadLibraryA"));
    EXPECT_LT(first("LoadLibraryA"), first("CreateDCA"));
    EXPECT_LT(first("CreateDCA"), first("StartDocA"));
    EXPECT_LT(first("StartDocA"), first("AbortDoc"));
    EXPECT_LT(first("AbortDoc"), first("DeleteDC"));
    EXPECT_LT(first("DeleteDC"), first("CreateFileA"));
}

// Windows 9x names its default printer in the profile or, failing that, in the spooler's default
// record, and lists printers at level 5: the verdict and the marker bytes are the same as on NT.
TEST_F(Probe, WindowsNineXRunGivesTheSameVerdictAndBytes) {
    const struct {
        const char* what;
        std::string profile_device;
    } cases[] = {{"profile names it", "Matrix,EPSON9,LPT1:"}, {"spooler's default record", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fake::FakeWindows world;
        world.set_version(win::kVerPlatformWin32Windows, 4, 10);
        world.printers = {listed("Laser", "COM1:"), listed("Matrix", "lpt2:")};
        world.default_printer = "Matrix";
        world.profile["windows"]["device"] = c.profile_device;
        fake::Device& device = world.devices["Matrix"];
        device.physical_width = 612;
        device.physical_height = 792;
        device.num_colors = -1;
        const Outcome result = run_probe(world);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.out + result.err, "");
        ASSERT_EQ(world.files.count(kMarker), 1u);
        EXPECT_EQ(world.files.at(kMarker).bytes,
                  "Largura:  612\r\nAltura.:  792\r\nCores..: -1\r\nPorta..: lpt2:\x1A");
        ASSERT_FALSE(world.calls_of("EnumPrintersA").empty());
        EXPECT_EQ(world.calls_of("EnumPrintersA").front().arguments,
                  "flags=6 server=null level=5 size=0");
        EXPECT_EQ(world.count("LoadLibraryA"), 0);
    }
}

// With no default printer the device context is asked for the name "" (the printer object asks
// for the default once more first), no entry's port is taken, and an old marker file goes.
TEST_F(Probe, NoDefaultPrinterAsksForADeviceContextOnTheEmptyName) {
    windows.printers.push_back(listed("Matrix", "LPT1:"));
    windows.devices["Matrix"] = fake::Device{};
    old_marker();
    const Outcome result = run_probe(windows);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out + result.err, "");
    std::vector<std::string> dc_names;
    for (const auto& call : windows.calls_of("CreateDCA")) dc_names.push_back(call.arguments);
    EXPECT_THAT(dc_names, ElementsAre("\"\" \"\" null null"));
    EXPECT_EQ(windows.count("GetDefaultPrinterA"), 2);
    EXPECT_EQ(windows.count("StartDocA"), 0);
    EXPECT_EQ(marker(), "(none)");
}

// Memory running out inside the program (a text or a list that cannot grow) ends the run as a
// refused working buffer does, wherever it happens: status 1, one line, marker file untouched,
// nothing left open.
TEST_F(Probe, MemoryRunningOutAnywhereEndsTheRunWithStatusOne) {
    const struct {
        const char* function;
        int occurrence;
    } places[] = {{"EnumPrintersA", 2}, {"GetPrinterA", 2},  {"GetDefaultPrinterA", 1},
                  {"CreateDCA", 1},     {"GetTextFaceA", 1}, {"GetModuleFileNameA", 1},
                  {"StartDocA", 1},     {"StartPage", 1},    {"AbortDoc", 1}};
    for (const auto& place : places) {
        SCOPED_TRACE(place.function);
        fake::FakeWindows world;
        world.printers = {listed("Laser", "USB001"), listed("Matrix", "LPT1:")};
        world.default_printer = "Matrix";
        world.devices["Matrix"] = fake::Device{};
        world.files[kMarker] = {.bytes = "old"};
        world.run_out_of_memory_in(place.function, place.occurrence);
        const Outcome result = run_probe(world);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "mirdal: out of memory\n");
        EXPECT_EQ(world.files.at(kMarker).bytes, "old");
        EXPECT_EQ(world.count("FindFirstFileA") + world.count("CreateFileA"), 0);
        for (const char* kind : {"printer", "dc", "font", "library"}) {
            EXPECT_EQ(world.open_handles(kind), 0) << kind;
        }
        // A job that was started is aborted before its device context goes.
        EXPECT_EQ(static_cast<std::size_t>(world.documents_aborted()),
                  world.documents_started().size());
    }
}

// Exhausted memory at any working buffer of a run ends it there: status 1, one line on standard
// error, nothing more asked of the platform's files, and nothing left open.
TEST_F(Probe, ExhaustedMemoryAtEachBufferEndsTheRunWithStatusOne) {
    const auto world = [](bool windows_9x) {
        auto fake = std::make_unique<fake::FakeWindows>();
        if (windows_9x) fake->set_version(win::kVerPlatformWin32Windows, 4, 10);
        fake->printers = {listed("Laser", "USB001"), listed("Matrix", "LPT1:")};
        fake->default_printer = "Matrix";
        fake->devices["Matrix"] = fake::Device{};
        fake->files[kMarker] = {.bytes = "old"};
        return fake;
    };
    for (const bool windows_9x : {false, true}) {
        const int allocations = [&] {
            auto counting = world(windows_9x);
            run_probe(*counting);
            return counting->count("allocate");
        }();
        // The list, two printers' details, the settings; on 9x also the default printer's record.
        EXPECT_EQ(allocations, windows_9x ? 5 : 4);
        for (int refused = 1; refused <= allocations; ++refused) {
            SCOPED_TRACE((windows_9x ? "9x, allocation " : "NT, allocation ") +
                         std::to_string(refused));
            auto fake = world(windows_9x);
            fake->refuse_allocation(refused);
            const Outcome result = run_probe(*fake);
            EXPECT_EQ(result.status, 1);
            EXPECT_EQ(result.out, "");
            EXPECT_THAT(result.err, StartsWith("mirdal: out of memory"));
            EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1);
            EXPECT_EQ(fake->files.at(kMarker).bytes, "old");
            EXPECT_EQ(fake->count("FindFirstFileA") + fake->count("CreateFileA"), 0);
            // After the refusal, only what lets go of the handles held at that moment.
            const auto names = fake->call_names();
            const auto refusal = std::find(names.rbegin(), names.rend(), "allocate").base();
            for (auto later = refusal; later != names.end(); ++later) {
                EXPECT_THAT(*later, testing::AnyOf("ClosePrinter", "DeleteDC", "DeleteObject",
                                                   "FreeLibrary"));
            }
            for (const char* kind : {"printer", "dc", "font", "library"}) {
                EXPECT_EQ(fake->open_handles(kind), 0) << kind;
            }
        }
    }
}

}  // namespace
}  // namespace mirdal
