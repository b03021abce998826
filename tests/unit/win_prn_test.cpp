// The printer object on the fake: naming the printer, opening and measuring its device context, the
// settings that put it in portrait with one copy, the default font, and letting everything go.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "fake/fake_windows.h"
#include "printing/device_context.h"
#include "printing/win_prn.h"
#include "printing/working_buffer.h"

namespace mirdal {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;

// Fixture for the printer tests: each test gets a fake platform that knows one printer, "Matrix",
// and the answers its device gives, and the tests then check both the fields WIN_PRN fills and the
// log of calls it made.
class PrinterObject : public testing::Test {
protected:
    // These device answers are the numbers the later expectations are reckoned from: for example
    // the right margin 850 - 11 + 1 = 840 and the line height 12 * 90 / 72 = 15.
    PrinterObject() {
        windows.printers.push_back({.name = "Matrix"});
        fake::Device& device = windows.devices["Matrix"];
        device.physical_width = 850;
        device.physical_height = 1100;
        device.offset_x = 11;
        device.offset_y = 23;
        device.pixels_per_inch_x = 75;
        device.pixels_per_inch_y = 90;
        device.num_colors = 2;
        device.font_face = "Courier";
        device.text_height = 15;
        // Given negative on purpose: the create test expects CharWidth 8 from it, and the extreme
        // test expects INT_MIN here to give INT_MAX, so the width is kept as a magnitude held to
        // the int range.
        device.text_ave_char_width = -8;
    }

    // The functions called from call number `from` on.
    std::vector<std::string> names_from(std::size_t from) const {
        // `from` must not exceed the number of logged calls, or the iterator passed to the vector
        // runs past the end.
        const auto all = windows.call_names();
        return {all.begin() + static_cast<std::ptrdiff_t>(from), all.end()};
    }

    // The argument strings of every logged call to `function`, in call order; empty when it was
    // never called.
    std::vector<std::string> arguments_of(const std::string& function) const {
        std::vector<std::string> arguments;
        for (const auto& call : windows.calls_of(function)) arguments.push_back(call.arguments);
        return arguments;
    }

    // Every platform call the printer makes goes through and is logged by this fake, which is what
    // the call-order expectations read.
    fake::FakeWindows windows;
};

// DESTROY on an object that was never created still answers true and, like the constructor, makes
// no platform call.
TEST_F(PrinterObject, NewObjectHoldsTheInitialValuesAndAsksThePlatformNothing) {
    WIN_PRN printer(windows);
    EXPECT_EQ(printer.PAGEWIDTH(), 0);
    EXPECT_EQ(printer.PAGEHEIGHT(), 0);
    EXPECT_EQ(printer.NUMCOLORS(), 1);
    EXPECT_EQ(printer.hPrinterDc, nullptr);
    EXPECT_EQ(printer.PrinterName, "");
    EXPECT_EQ(printer.Copies, 1);
    EXPECT_EQ(printer.FontPointSize, 12);
    EXPECT_EQ(printer.FontWidth, std::make_pair(0, 0));
    EXPECT_FALSE(printer.PixelsPerInchX.has_value());
    EXPECT_FALSE(printer.PixelsPerInchY.has_value());
    EXPECT_FALSE(printer.TextColor.has_value());
    EXPECT_FALSE(printer.Printing || printer.HavePrinted || printer.Landscape || printer.BitmapsOk);
    EXPECT_TRUE(printer.DESTROY());
    EXPECT_TRUE(windows.calls().empty());
}

// The name is kept exactly as given, surrounding spaces and tabs included; only an empty name or
// one made wholly of whitespace falls back to the platform's default printer.
TEST_F(PrinterObject, NewTakesTheNameWholeAndAnEmptyOneMeansTheDefaultPrinter) {
    windows.default_printer = "Office Laser";
    const struct {
        std::string given;
        std::string expected;
    } cases[] = {
        {"Matrix", "Matrix"}, {"  Matrix \t", "  Matrix \t"}, {" x ", " x "},
        {"", "Office Laser"}, {" \t\r\n", "Office Laser"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("name \"" + c.given + "\"");
        // A fresh object per case, so no name carries over from the previous one.
        WIN_PRN printer(windows);
        // NEW answers the object itself, which is what lets later tests chain NEW(...).CREATE().
        EXPECT_EQ(&printer.NEW(c.given), &printer);
        EXPECT_EQ(printer.PrinterName, c.expected);
    }
}

TEST_F(PrinterObject, NewWithANameAsksThePlatformNothing) {
    WIN_PRN printer(windows);
    printer.NEW("Matrix");
    EXPECT_TRUE(windows.calls().empty());
}

// A failed CreateDCA still makes CREATE answer true: hPrinterDc is set to a holder whose handle is
// null, nothing else is asked of the platform, and the measurements stay zero.
TEST_F(PrinterObject, NoDeviceContextGivesTheFailedStateWithOnlyTheOpenAttempted) {
    WIN_PRN printer(windows);
    printer.NEW("No Such Printer");
    EXPECT_TRUE(printer.CREATE());

    // The driver name is empty, the device is the printer name, and both the output and the
    // settings argument are null.
    EXPECT_THAT(arguments_of("CreateDCA"), ElementsAre("\"\" \"No Such Printer\" null null"));
    EXPECT_THAT(windows.call_names(), ElementsAre("CreateDCA"));
    ASSERT_NE(printer.hPrinterDc, nullptr);
    EXPECT_EQ(printer.hPrinterDc->handle(), nullptr);
    EXPECT_EQ(printer.PageWidth, 0);
    EXPECT_EQ(printer.PageHeight, 0);
    EXPECT_EQ(printer.LeftMargin, 0);
    // With width and offset both zero the margin comes out as 0 - 0 + 1 = 1; the bottom margin
    // follows the same rule.
    EXPECT_EQ(printer.RightMargin, 1);
    EXPECT_EQ(printer.PixelsPerInchY, 0);
    EXPECT_EQ(printer.PixelsPerInchX, 0);
    EXPECT_EQ(printer.LineHeight, 0);
    EXPECT_EQ(printer.TopMargin, 0);
    EXPECT_EQ(printer.BottomMargin, 1);
    EXPECT_FALSE(printer.BitmapsOk);
    EXPECT_EQ(printer.NumColors, 0);
    EXPECT_EQ(printer.FontName, "");
    EXPECT_FALSE(printer.SetFontOk);
    EXPECT_FALSE(printer.Printing || printer.HavePrinted);
    EXPECT_EQ(printer.PAGEWIDTH(), 0);
    EXPECT_EQ(printer.PAGEHEIGHT(), 0);
    EXPECT_EQ(printer.NUMCOLORS(), 0);

    EXPECT_TRUE(printer.DESTROY());
    EXPECT_EQ(printer.hPrinterDc, nullptr);
    // A null handle is never passed to DeleteDC.
    EXPECT_EQ(windows.count("DeleteDC"), 0);
}

// CREATE sizes the driver's settings, fetches them into a buffer of that size, resets the device
// context to portrait with one copy and closes the printer, and only then measures and makes the
// font, so the measurements are taken in portrait.
TEST_F(PrinterObject, CreateSetsPortraitAndOneCopyThenMeasuresAndMakesTheDefaultFont) {
    // The driver's own defaults are another orientation and another count of copies.
    windows.devices["Matrix"].default_orientation = win::kDmOrientLandscape;
    windows.devices["Matrix"].default_copies = 3;
    WIN_PRN printer(windows);
    printer.NEW("Matrix");
    EXPECT_TRUE(printer.CREATE());

    EXPECT_THAT(windows.call_names(),
                ElementsAre("CreateDCA", "OpenPrinterA", "DocumentPropertiesA", "allocate",
                            "DocumentPropertiesA", "ResetDCA", "ClosePrinter", "SetMapMode",
                            "GetDeviceCaps", "GetDeviceCaps", "GetDeviceCaps", "GetDeviceCaps",
                            "GetDeviceCaps", "GetDeviceCaps", "GetDeviceCaps", "GetDeviceCaps",
                            "GetDeviceCaps", "MulDiv", "GetDeviceCaps", "MulDiv", "CreateFontA",
                            "SelectObject", "DeleteObject", "GetTextMetricsA", "GetTextMetricsA",
                            "GetTextFaceA"));
    EXPECT_THAT(arguments_of("DocumentPropertiesA"),
                ElementsAre("Matrix \"Matrix\" out=null in=null mode=0",
                            "Matrix \"Matrix\" out=buffer in=buffer mode=2"));
    // The buffer is exactly the size the first, size-only DocumentPropertiesA call answered.
    EXPECT_THAT(arguments_of("allocate"), ElementsAre("220"));
    // Portrait and one copy replace the driver's landscape and three copies set above.
    EXPECT_THAT(arguments_of("ResetDCA"), ElementsAre("Matrix orientation=1 copies=1"));
    EXPECT_THAT(arguments_of("SetMapMode"), ElementsAre("1"));
    // The eight measurements in their order, then the two the font's size is reckoned from.
    EXPECT_THAT(arguments_of("GetDeviceCaps"),
                ElementsAre("110", "111", "112", "90", "88", "113", "38", "24", "90", "88"));
    // 12 points at 90 dpi; a tenth of an inch at 75 dpi is 7.5, rounded away from zero.
    EXPECT_THAT(arguments_of("MulDiv"), ElementsAre("12,90,72", "1,75,10"));
    // The height -15 is the MulDiv answer 15 negated and the width 8 the rounded 7.5; the face
    // asked for is "Courier New".
    EXPECT_THAT(arguments_of("CreateFontA"),
                ElementsAre("-15,8,0,0,400,0,0,0,0,5,0,1,0,Courier New"));
    // The first font replaced in the device context is the stock one, and it is deleted.
    EXPECT_THAT(arguments_of("DeleteObject"), ElementsAre("stock"));

    // Margins are size less offset plus one: 850 - 11 + 1 = 840 across and 1100 - 23 + 1 = 1078
    // down.
    EXPECT_EQ(printer.PageWidth, 850);
    EXPECT_EQ(printer.PageHeight, 1100);
    EXPECT_EQ(printer.LeftMargin, 11);
    EXPECT_EQ(printer.RightMargin, 850 - 11 + 1);
    EXPECT_EQ(printer.TopMargin, 23);
    EXPECT_EQ(printer.BottomMargin, 1100 - 23 + 1);
    EXPECT_EQ(printer.PixelsPerInchY, 90);
    EXPECT_EQ(printer.PixelsPerInchX, 75);
    EXPECT_EQ(printer.LineHeight, 15);
    EXPECT_TRUE(printer.BitmapsOk);
    EXPECT_EQ(printer.NumColors, 2);
    EXPECT_TRUE(printer.SetFontOk);
    EXPECT_EQ(printer.FontPointSize, 12);
    // The font width is a tenth of an inch, kept as the pair 1 and 10 that MulDiv scales by the
    // horizontal dpi.
    EXPECT_EQ(printer.FontWidth, std::make_pair(1, 10));
    EXPECT_EQ(printer.CharWidth, 8);
    EXPECT_EQ(printer.CharHeight, 15);
    EXPECT_EQ(printer.FontName, "Courier");  // the face the device uses, not the one asked for
    // The printer handle opened to read the settings is closed before CREATE returns.
    EXPECT_EQ(windows.open_handles("printer"), 0);

    // The device context itself now prints portrait, one copy.
    ASSERT_TRUE(printer.STARTDOC("job"));
    // The settings the document started with show the reset reached the device context itself.
    EXPECT_THAT(windows.document_settings(), ElementsAre("orientation=1 copies=1"));
}

// Answers are kept unchanged: -1 colours stays -1, the offset -5 gives 850 + 5 + 1 = 856, and 12 *
// -13 / 72 = -2.17 becomes -2.
TEST_F(PrinterObject, CapabilitiesAreStoredAsTheDeviceAnswersThem) {
    fake::Device& device = windows.devices["Matrix"];
    device.num_colors = -1;  // more than 8 bits per pixel
    device.offset_x = -5;
    device.pixels_per_inch_y = -13;
    // Every raster bit but the stretch one is set, which is enough to make BitmapsOk false.
    device.raster_caps = ~win::kRcStretchDib;
    WIN_PRN printer(windows);
    printer.NEW("Matrix").CREATE();
    EXPECT_EQ(printer.NUMCOLORS(), -1);
    EXPECT_EQ(printer.LeftMargin, -5);
    EXPECT_EQ(printer.RightMargin, 850 + 5 + 1);
    EXPECT_EQ(printer.LineHeight, -2);  // cut toward zero
    EXPECT_FALSE(printer.BitmapsOk);
}

// Whatever a driver reports, INT_MIN and INT_MAX included: the three measurements the verdict
// rests on are kept as they are, and the margins and the character width reckoned from the
// answers are held to the int range rather than overflowing.
TEST_F(PrinterObject, ExtremeAnswersGiveMarginsHeldToTheIntRange) {
    // Worked margins: INT_MIN - 0 + 1 = INT_MIN + 1 and -1 - INT_MAX + 1 = INT_MIN + 1 fit
    // exactly, while INT_MAX - (-1) + 1 and INT_MIN - INT_MAX + 1 would overflow and are held to
    // INT_MAX and INT_MIN.
    const struct {
        int size, offset, margin;
    } cases[] = {
        {INT_MAX, -1, INT_MAX},      {INT_MAX, 0, INT_MAX},     {INT_MAX, 1, INT_MAX},
        {INT_MIN, INT_MAX, INT_MIN}, {INT_MIN, 0, INT_MIN + 1}, {INT_MAX, INT_MIN, INT_MAX},
        {-1, INT_MAX, INT_MIN + 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << " less " << c.offset);
        // Each case gets its own fake, so no call, handle or device answer carries over between
        // cases.
        fake::FakeWindows world;
        fake::Device& device = world.devices["Matrix"];
        device.physical_width = device.physical_height = c.size;
        device.offset_x = device.offset_y = c.offset;
        device.num_colors = INT_MIN;
        device.text_ave_char_width = INT_MIN;
        WIN_PRN printer(world);
        printer.NEW("Matrix").CREATE();
        EXPECT_EQ(printer.PAGEWIDTH(), c.size);
        EXPECT_EQ(printer.PAGEHEIGHT(), c.size);
        EXPECT_EQ(printer.NUMCOLORS(), INT_MIN);
        EXPECT_EQ(printer.RightMargin, c.margin);
        EXPECT_EQ(printer.BottomMargin, c.margin);
        EXPECT_EQ(printer.CharWidth, INT_MAX);
    }
}

// The width and height come out swapped (1100 by 850) unless every settings step succeeds; in
// every case that opened the printer, ClosePrinter is called once and no printer handle is left
// open, whichever step failed.
TEST(PrinterSettings, LandscapeDefaultIsMeasuredInPortraitOnlyWhenTheSettingsTakeEffect) {
    using Driver = void (*)(fake::Device&);
    const struct {
        const char* what;
        bool printer_opens;
        win::LONG settings_size;
        const char* failing_call;
        int failing_occurrence;
        bool measured_in_portrait;
        int resets;
        // Runs after the size is set, so the record the driver writes can disagree with the size
        // it answered.
        Driver driver = nullptr;  // how the driver's record differs from the one it sized
    } cases[] = {
        {"settings applied", true, 220, nullptr, 0, true, 1},
        {"printer does not open", false, 220, nullptr, 0, false, 0},
        {"size query answers 0", true, 0, nullptr, 0, false, 0},
        {"size query fails", true, 220, "DocumentPropertiesA", 1, false, 0},
        {"size too short for the members written", true, 40, nullptr, 0, false, 0},
        {"copy into the buffer fails", true, 220, "DocumentPropertiesA", 2, false, 0},
        {"reset refused", true, 220, "ResetDCA", 1, false, 1},
        // GDI reads the record as long as it says it is; one longer than the buffer never goes.
        {"size answer short of the record written", true, 200, nullptr, 0, false, 0},
        {"record claims more private bytes than the buffer has", true, 220, nullptr, 0, false, 0,
         [](fake::Device& d) { d.dm_driver_extra = 65; }},
        {"public part short of the members written", true, 220, nullptr, 0, false, 0,
         [](fake::Device& d) { d.dm_size = 60; }},
        {"success without filling the buffer", true, 220, nullptr, 0, false, 0,
         [](fake::Device& d) { d.fills_settings = false; }},
        {"record shorter than the size asked for", true, 400, nullptr, 0, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fake::FakeWindows windows;
        windows.printers.push_back({.name = "Matrix", .opens = c.printer_opens});
        fake::Device& device = windows.devices["Matrix"];
        device.default_orientation = win::kDmOrientLandscape;
        device.settings_size = c.settings_size;
        if (c.driver) c.driver(device);
        // The occurrence counts calls of that function: DocumentPropertiesA 1 is the size query
        // and 2 the copy into the buffer.
        if (c.failing_call) windows.fail(c.failing_call, c.failing_occurrence);

        WIN_PRN printer(windows);
        printer.NEW("Matrix").CREATE();
        // The fake answers 850 by 1100 in portrait, so an unchanged landscape setting shows as the
        // swapped pair.
        EXPECT_EQ(printer.PAGEWIDTH(), c.measured_in_portrait ? 850 : 1100);
        EXPECT_EQ(printer.PAGEHEIGHT(), c.measured_in_portrait ? 1100 : 850);
        EXPECT_EQ(windows.count("ResetDCA"), c.resets);
        // Once the printer has opened, it is closed however the later steps end.
        EXPECT_EQ(windows.count("ClosePrinter"), c.printer_opens ? 1 : 0);
        EXPECT_EQ(windows.open_handles("printer"), 0);
    }
}

// A driver that answers success without writing leaves the buffer as the memory came: even when an
// earlier user left a record there that would fit, it does not reach the device context.
TEST(PrinterSettings, UnfilledBufferDoesNotPassForTheDriversRecord) {
    fake::FakeWindows windows;
    windows.printers.push_back({.name = "Matrix"});
    fake::Device& device = windows.devices["Matrix"];
    device.default_orientation = win::kDmOrientLandscape;
    // The driver answers success but writes nothing into the buffer.
    device.fills_settings = false;
    win::DEVMODEA left_behind{};
    left_behind.dmSize = sizeof left_behind;
    left_behind.dmFields = 0x1 | 0x100;  // orientation and copies
    left_behind.dmOrientation = win::kDmOrientPortrait;
    left_behind.dmCopies = 1;
    // The stale bytes cover the whole size the driver answers, so the allocation comes back
    // holding the portrait record.
    windows.stale_memory.resize(device.settings_size);
    std::memcpy(windows.stale_memory.data(), &left_behind, sizeof left_behind);

    WIN_PRN printer(windows);
    printer.NEW("Matrix").CREATE();
    EXPECT_EQ(windows.count("ResetDCA"), 0);
    EXPECT_EQ(printer.PAGEWIDTH(), 1100);  // still the driver's landscape
}

// A refused allocation throws OutOfMemory out of CREATE before any reset, after the printer handle
// is closed; once the object goes, its device context is released too.
TEST_F(PrinterObject, NoMemoryForTheSettingsEndsTheRunAndLeaksNothing) {
    windows.refuse_allocation(1);
    {
        WIN_PRN printer(windows);
        printer.NEW("Matrix");
        EXPECT_THROW(printer.CREATE(), OutOfMemory);
        EXPECT_EQ(windows.count("ResetDCA"), 0);
        EXPECT_EQ(windows.open_handles("printer"), 0);
    }
    EXPECT_EQ(windows.open_handles("dc"), 0);
}

TEST_F(PrinterObject, CreateAgainEndsTheDocumentAndDeletesTheFirstDeviceContextBeforeOpening) {
    WIN_PRN printer(windows);
    printer.NEW("Matrix").CREATE();
    ASSERT_TRUE(printer.STARTDOC("first"));
    windows.devices["Matrix"].physical_width = 600;
    // Calls logged before the second CREATE, so names_from sees only that call's own work.
    const std::size_t mark = windows.calls().size();

    EXPECT_TRUE(printer.CREATE());
    const auto names = names_from(mark);
    ASSERT_GE(names.size(), 4u);
    EXPECT_THAT(std::vector(names.begin(), names.begin() + 4),
                ElementsAre("AbortDoc", "DeleteDC", "DeleteObject", "CreateDCA"));
    EXPECT_FALSE(printer.Printing || printer.HavePrinted);
    // The page is measured again from the new device context, so the changed width of 600 shows.
    EXPECT_EQ(printer.PAGEWIDTH(), 600);
    EXPECT_EQ(windows.open_handles("dc"), 1);
    EXPECT_EQ(windows.open_handles("font"), 1);
}

// DESTROY aborts an open document, then deletes the device context and its font; a second DESTROY
// makes no platform call at all.
TEST_F(PrinterObject, DestroyEndsAnOpenDocumentThenDeletesTheDeviceContextAndItsFontOnce) {
    WIN_PRN printer(windows);
    printer.NEW("Matrix").CREATE();
    ASSERT_TRUE(printer.STARTDOC("job"));
    const std::size_t mark = windows.calls().size();

    EXPECT_TRUE(printer.DESTROY());
    EXPECT_THAT(names_from(mark), ElementsAre("AbortDoc", "DeleteDC", "DeleteObject"));
    EXPECT_EQ(printer.hPrinterDc, nullptr);
    EXPECT_FALSE(printer.Printing);
    EXPECT_EQ(printer.PAGEWIDTH(), 850);  // measurements stay as they were

    EXPECT_TRUE(printer.DESTROY());
    EXPECT_EQ(windows.calls().size(), mark + 3);
    EXPECT_EQ(windows.open_handles("dc"), 0);
    EXPECT_EQ(windows.open_handles("font"), 0);
}

TEST_F(PrinterObject, DestroyWithNoDocumentOpenMakesNoDocumentCall) {
    WIN_PRN printer(windows);
    printer.NEW("Matrix").CREATE();
    const std::size_t mark = windows.calls().size();
    printer.DESTROY();
    EXPECT_THAT(names_from(mark), ElementsAre("DeleteDC", "DeleteObject"));
}

// Unlike DESTROY, the destructor makes no AbortDoc even with a document open; it only deletes the
// device context and its font, once each.
TEST_F(PrinterObject, DroppedObjectDeletesItsDeviceContextOnceWithNoDocumentCall) {
    std::size_t mark = 0;
    {
        WIN_PRN printer(windows);
        printer.NEW("Matrix").CREATE();
        ASSERT_TRUE(printer.STARTDOC("left open"));
        mark = windows.calls().size();
    }
    EXPECT_THAT(names_from(mark), ElementsAre("DeleteDC", "DeleteObject"));
    EXPECT_EQ(windows.open_handles("dc"), 0);
    EXPECT_EQ(windows.open_handles("font"), 0);
}

TEST_F(PrinterObject, DeletedDeviceContextIsNotDeletedAgainWhenItsHolderGoes) {
    auto dc = WIN_CREATEDC(windows, "Matrix");
    // WIN_DELETEDC answers 0 here and empties the holder's handle, which is why the holder's
    // destructor then has nothing to delete.
    EXPECT_EQ(WIN_DELETEDC(dc.get()), 0);
    EXPECT_EQ(dc->handle(), nullptr);
    dc.reset();
    EXPECT_EQ(windows.count("DeleteDC"), 1);
}

// Each font that SelectObject replaces is deleted, the stock one first and then the font the last
// CREATE made, so one font stays open at a time.
TEST_F(PrinterObject, EachFontReplacedInTheDeviceContextIsDeleted) {
    WIN_PRN printer(windows);
    printer.NEW("Matrix").CREATE();
    EXPECT_TRUE(printer.SETDEFAULTFONT());
    EXPECT_THAT(arguments_of("DeleteObject"), ElementsAre("stock", "font Courier New"));
    EXPECT_EQ(windows.open_handles("font"), 1);

    // A font the device context would not take goes at once.
    windows.fail("SelectObject", 3);
    EXPECT_TRUE(printer.SETDEFAULTFONT());
    EXPECT_EQ(windows.open_handles("font"), 1);
}

// With no font created, no text metrics are read, so both character sizes stay 0, yet the face
// name is still read from the device context.
TEST_F(PrinterObject, FontStepWithoutAFontKeepsTheSizesAndReadsTheFaceInUse) {
    windows.fail_always("CreateFontA");
    WIN_PRN printer(windows);
    printer.NEW("Matrix").CREATE();
    EXPECT_FALSE(printer.SetFontOk);
    EXPECT_EQ(windows.count("GetTextMetricsA"), 0);
    EXPECT_EQ(printer.CharWidth, 0);
    EXPECT_EQ(printer.CharHeight, 0);
    EXPECT_EQ(printer.FontName, "System");
}

TEST_F(PrinterObject, FaceNameIsCutToTheBufferTheDeviceIsOffered) {
    windows.devices["Matrix"].font_face = std::string(200, 'F');
    WIN_PRN printer(windows);
    printer.NEW("Matrix").CREATE();
    // Offered 127 characters, the device returns 126 and a terminating null.
    EXPECT_THAT(arguments_of("GetTextFaceA"), ElementsAre("127"));
    EXPECT_EQ(printer.FontName, std::string(126, 'F'));
}

// The rounding the font sizes rely on, as Windows does it.
TEST(FakeMulDiv, RoundsHalfAwayFromZeroAndAnswersMinusOneWhenItCannot) {
    fake::FakeWindows windows;
    const struct {
        // Worked cases: 7.5 rounds to 8 and 7.4 to 7; a zero divisor gives -1; 65536 * 65536 / 1
        // and / 2 exceed INT_MAX and give -1, while / 4 = 2^30 fits.
        int number, numerator, denominator, expected;
    } cases[] = {
        {12, 90, 72, 15},      {1, 75, 10, 8},        {1, 74, 10, 7},
        {-1, 75, 10, -8},      {1, 75, -10, -8},      {-1, -75, 10, 8},
        {12, 300, 72, 50},     {5, 1, 0, -1},         {0, 0, 0, -1},
        {65536, 65536, 1, -1}, {65536, 65536, 2, -1}, {65536, 65536, 4, 1073741824},
    };
    for (const auto& c : cases) {
        // The streamed inputs name the failing case, since this loop has no SCOPED_TRACE.
        EXPECT_EQ(windows.MulDiv(c.number, c.numerator, c.denominator), c.expected)
            << c.number << " * " << c.numerator << " / " << c.denominator;
    }
}

}  // namespace
}  // namespace mirdal
