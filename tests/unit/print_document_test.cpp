// The print document on the fake: its default name, starting it with its first page, and ending it,
// which aborts whenever nothing was printed.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake/fake_windows.h"
#include "printing/print_document.h"
#include "printing/win_prn.h"

namespace mirdal {
namespace {

using testing::ElementsAre;

// Builds one clock reading for the fake. Fields not set here stay zero, and the milliseconds
// default to zero.
win::SYSTEMTIME at(int year, int month, int day, int hour, int minute, int second,
                   int milliseconds = 0) {
    win::SYSTEMTIME reading{};
    reading.wYear = static_cast<win::WORD>(year);
    reading.wMonth = static_cast<win::WORD>(month);
    reading.wDay = static_cast<win::WORD>(day);
    reading.wHour = static_cast<win::WORD>(hour);
    reading.wMinute = static_cast<win::WORD>(minute);
    reading.wSecond = static_cast<win::WORD>(second);
    reading.wMilliseconds = static_cast<win::WORD>(milliseconds);
    return reading;
}

// Each test starts with one listed printer "Matrix", a device of that name, and a module path used
// in default document names.
class PrintDocument : public testing::Test {
protected:
    PrintDocument() {
        windows.printers.push_back({.name = "Matrix"});
        // operator[] inserts a default device entry for "Matrix". Without one, CREATE gets no
        // device context, as the "No Such Printer" test shows.
        windows.devices["Matrix"];
        windows.module_path = "C:\\TOOLS\\PROBE.EXE";
    }

    // The printer object with its device context open, and where the call log stood then.
    WIN_PRN& created(const std::string& name = "Matrix") {
        // NEW returns the object, so CREATE can be chained on it.
        printer.NEW(name).CREATE();
        // Records the log size here, so names_since_mark shows only what STARTDOC and ENDDOC call.
        mark = windows.calls().size();
        return printer;
    }

    std::vector<std::string> names_since_mark() const {
        const auto all = windows.call_names();
        return {all.begin() + static_cast<std::ptrdiff_t>(mark), all.end()};
    }

    fake::FakeWindows windows;
    WIN_PRN printer{windows};
    std::size_t mark = 0;
};

// The date comes from the first GetLocalTime reading and the time from the second. Both are shown
// as month/day/two-digit year and hour:minute:second, two digits each, with milliseconds dropped.
// In the midnight case the first reading is 2010-12-31 and the second is 2011-01-01 00:00:00,
// which gives "[12/31/10 - 00:00:00]".
TEST_F(PrintDocument, DefaultNameIsThePathWithTheDateOfOneReadingAndTheTimeOfTheNext) {
    const struct {
        const char* what;
        win::SYSTEMTIME date_reading, time_reading;
        const char* expected;
    } cases[] = {
        {"example", at(2010, 11, 9, 14, 5, 9), at(2010, 11, 9, 14, 5, 9),
         "C:\\TOOLS\\PROBE.EXE [11/09/10 - 14:05:09]"},
        {"first moment of 2000", at(2000, 1, 1, 0, 0, 0), at(2000, 1, 1, 0, 0, 0),
         "C:\\TOOLS\\PROBE.EXE [01/01/00 - 00:00:00]"},
        {"last moment of 1999", at(1999, 12, 31, 23, 59, 59, 999),
         at(1999, 12, 31, 23, 59, 59, 999), "C:\\TOOLS\\PROBE.EXE [12/31/99 - 23:59:59]"},
        {"single digits", at(2010, 3, 5, 7, 8, 9), at(2010, 3, 5, 7, 8, 9),
         "C:\\TOOLS\\PROBE.EXE [03/05/10 - 07:08:09]"},
        {"midnight between the readings", at(2010, 12, 31, 23, 59, 59, 999),
         at(2011, 1, 1, 0, 0, 0), "C:\\TOOLS\\PROBE.EXE [12/31/10 - 00:00:00]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The fake hands out these two readings in order, one per GetLocalTime call.
        windows.clock = {c.date_reading, c.time_reading};
        EXPECT_EQ(default_document_name(windows), c.expected);
    }
}

// The suffix " [MM/DD/YY - HH:MM:SS]" is 2 + 8 + 3 + 8 + 1 = 22 characters. The path is read with
// a capacity of 1023, which leaves room for 1022 characters plus the NUL, so a path of 1023 or
// 5000 characters keeps 1022 of them.
TEST_F(PrintDocument, PathIsReadWithCapacity1023AndNeverBeyondIt) {
    const struct {
        std::size_t path_length;
        std::size_t kept;
    } cases[] = {{1, 1}, {1022, 1022}, {1023, 1022}, {5000, 1022}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path_length);
        windows.module_path = std::string(c.path_length, 'p');
        const std::string name = default_document_name(windows);
        // The name length is the characters kept from the path plus the 22-character suffix.
        EXPECT_EQ(name.size(), c.kept + 22);
        EXPECT_EQ(name.substr(0, c.kept), windows.module_path.substr(0, c.kept));
        EXPECT_EQ(name.substr(c.kept, 2), " [");
    }
    ASSERT_FALSE(windows.calls_of("GetModuleFileNameA").empty());
    // A null module handle and a buffer capacity of 1023.
    EXPECT_EQ(windows.calls_of("GetModuleFileNameA").front().arguments, "null,1023");
}

// With no name given, STARTDOC first builds the default name from the path and two clock readings,
// then starts the document and its first page. Since HavePrinted is still false, ENDDOC aborts
// instead of ending.
TEST_F(PrintDocument, ProbeStartsTheDocumentAndItsPageThenAborts) {
    WIN_PRN& printer = created();
    EXPECT_TRUE(printer.STARTDOC());
    EXPECT_TRUE(printer.Printing);
    EXPECT_FALSE(printer.HavePrinted);
    EXPECT_TRUE(printer.ENDDOC());
    EXPECT_FALSE(printer.Printing);

    EXPECT_THAT(names_since_mark(),
                ElementsAre("GetModuleFileNameA", "GetLocalTime", "GetLocalTime", "StartDocA",
                            "StartPage", "AbortDoc"));
    ASSERT_EQ(windows.count("StartDocA"), 1);
    // cbSize must equal sizeof(DOCINFOA); the output and datatype are null and fwType is 0.
    EXPECT_EQ(
        windows.calls_of("StartDocA").front().arguments,
        "cbSize=" + std::to_string(sizeof(win::DOCINFOA)) + " output=null datatype=null fwType=0");
    // The fake's default clock and path give the example name.
    EXPECT_THAT(windows.documents_started(),
                ElementsAre("C:\\TOOLS\\PROBE.EXE [11/09/10 - 14:05:09]"));
    EXPECT_EQ(windows.documents_aborted(), 1);
    EXPECT_EQ(windows.documents_ended(), 0);
}

// The offsets are set before CREATE, and physical_width is changed after it. Page start places
// PosX and PosY at the offsets 17 and 31, PAGEWIDTH still answers 850, and GetDeviceCaps stays at
// the 10 calls made when the context was created.
TEST_F(PrintDocument, PageStartPutsThePositionAtTheMarginsAndMeasuresNothingAgain) {
    windows.devices["Matrix"].offset_x = 17;
    windows.devices["Matrix"].offset_y = 31;
    WIN_PRN& printer = created();
    windows.devices["Matrix"].physical_width = 1;
    printer.STARTDOC("page");
    EXPECT_EQ(printer.PosX, 17);
    EXPECT_EQ(printer.PosY, 31);
    EXPECT_EQ(printer.PAGEWIDTH(), 850);
    EXPECT_EQ(windows.count("GetDeviceCaps"), 10);
}

// Landscape is set after CREATE, so STARTDOC applies it between StartDocA and StartPage. It opens
// the printer, calls DocumentPropertiesA twice around one allocation, resets the context, then
// closes the printer. The earlier of the two ResetDCA calls precedes the mark. A later STARTPAGE
// with nothing new to apply issues StartPage alone.
TEST_F(PrintDocument, PageStartAppliesOnlyTheSettingsAskedForSinceTheLastOnes) {
    WIN_PRN& printer = created();
    printer.Landscape = true;
    EXPECT_TRUE(printer.STARTDOC("turned"));
    EXPECT_THAT(names_since_mark(),
                ElementsAre("StartDocA", "OpenPrinterA", "DocumentPropertiesA", "allocate",
                            "DocumentPropertiesA", "ResetDCA", "ClosePrinter", "StartPage"));
    ASSERT_EQ(windows.count("ResetDCA"), 2);
    EXPECT_EQ(windows.calls_of("ResetDCA").back().arguments, "Matrix orientation=2 copies=1");

    mark = windows.calls().size();
    printer.STARTPAGE();
    EXPECT_THAT(names_since_mark(), ElementsAre("StartPage"));
}

TEST_F(PrintDocument, GivenNameIsUsedUnchangedWithoutReadingPathOrClock) {
    WIN_PRN& printer = created();
    // An empty name is a given name too: it is passed unchanged, and neither the path nor the
    // clock is read.
    EXPECT_TRUE(printer.STARTDOC(""));
    EXPECT_THAT(names_since_mark(), ElementsAre("StartDocA", "StartPage"));
    EXPECT_THAT(windows.documents_started(), ElementsAre(""));
}

// With no device for the name, STARTDOC fails after building the name, while ENDDOC still answers
// true and makes no further platform call.
TEST_F(PrintDocument, WithoutADeviceContextOnlyTheNameIsBuilt) {
    WIN_PRN& printer = created("No Such Printer");
    EXPECT_FALSE(printer.STARTDOC());
    EXPECT_FALSE(printer.Printing);
    EXPECT_TRUE(printer.ENDDOC());
    EXPECT_THAT(names_since_mark(),
                ElementsAre("GetModuleFileNameA", "GetLocalTime", "GetLocalTime"));
}

// The platform refuses a start with SP_ERROR, and some drivers with 0: either is a failure.
TEST_F(PrintDocument, RefusedStartBeginsNoPageAndTheEndStillAborts) {
    // Each refusal value gets its own fake and printer, which shadow the fixture's.
    // refused_start_answer is what the failing StartDocA returns.
    for (const int refusal : {-1, 0}) {
        SCOPED_TRACE(refusal);
        fake::FakeWindows windows;
        windows.devices["Matrix"];
        windows.fail("StartDocA");
        windows.refused_start_answer = refusal;
        WIN_PRN printer(windows);
        // The fresh fake has no printer list, only the device, and CREATE still opens a context
        // here.
        printer.NEW("Matrix").CREATE();
        EXPECT_FALSE(printer.STARTDOC());
        EXPECT_FALSE(printer.Printing);
        EXPECT_EQ(windows.count("StartPage"), 0);
        // Even with no document started, ENDDOC calls AbortDoc, answers true and clears both
        // flags.
        EXPECT_TRUE(printer.ENDDOC());
        EXPECT_EQ(windows.count("AbortDoc"), 1);
        EXPECT_FALSE(printer.Printing || printer.HavePrinted);
    }
}

// The second STARTDOC still calls StartDocA. The fake refuses it, so STARTDOC gives false, and
// Printing stays true for the first document.
TEST_F(PrintDocument, SecondStartOnAnOpenDocumentIsAskedForAndItsRefusalKeepsTheFirst) {
    WIN_PRN& printer = created();
    ASSERT_TRUE(printer.STARTDOC("first"));
    EXPECT_FALSE(printer.STARTDOC("second"));
    EXPECT_EQ(windows.count("StartDocA"), 2);
    EXPECT_TRUE(printer.Printing);
}

// The result of StartPage does not affect what STARTDOC answers.
TEST_F(PrintDocument, StartIgnoresAFailedPageStart) {
    windows.fail("StartPage");
    WIN_PRN& printer = created();
    EXPECT_TRUE(printer.STARTDOC());
    EXPECT_TRUE(printer.Printing);
}

// Only a printed document without an abort request gets EndPage then EndDoc; every other
// combination gets a single AbortDoc. ENDDOC answers true and clears both flags in all four cases.
TEST_F(PrintDocument, EndAbortsUnlessSomethingWasPrintedAndNoAbortWasAsked) {
    const struct {
        bool have_printed;
        bool abort;
        std::vector<std::string> calls;
    } cases[] = {
        {false, false, {"AbortDoc"}},
        {false, true, {"AbortDoc"}},
        {true, false, {"EndPage", "EndDoc"}},
        {true, true, {"AbortDoc"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "printed " << c.have_printed << ", abort " << c.abort);
        fake::FakeWindows windows;
        windows.devices["Matrix"];
        WIN_PRN printer(windows);
        printer.NEW("Matrix").CREATE();
        ASSERT_TRUE(printer.STARTDOC("job"));
        // Set directly, standing in for output having been printed since STARTDOC.
        printer.HavePrinted = c.have_printed;
        const std::size_t before = windows.calls().size();

        EXPECT_TRUE(printer.ENDDOC(c.abort));
        const auto names = windows.call_names();
        EXPECT_EQ(std::vector(names.begin() + static_cast<std::ptrdiff_t>(before), names.end()),
                  c.calls);
        EXPECT_FALSE(printer.Printing || printer.HavePrinted);
    }
}

// A second ENDDOC calls AbortDoc again and still answers true, although the fake records only one
// aborted document.
TEST_F(PrintDocument, EndTwiceAbortsTwiceAndGivesTrueBothTimes) {
    WIN_PRN& printer = created();
    printer.STARTDOC();
    EXPECT_TRUE(printer.ENDDOC());
    EXPECT_TRUE(printer.ENDDOC());
    EXPECT_EQ(windows.count("AbortDoc"), 2);
    EXPECT_EQ(windows.documents_aborted(), 1);  // the platform had only one to abort
}

}  // namespace
}  // namespace mirdal
