// The default printer's name against the fake: which ways each platform gets, in which order, and
// what each way makes of the texts it is given.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "fake/fake_windows.h"
#include "printing/default_printer.h"
#include "printing/working_buffer.h"

namespace mirdal {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;

constexpr win::DWORD kNt = win::kVerPlatformWin32Nt;
constexpr win::DWORD k9x = win::kVerPlatformWin32Windows;

// Collects the argument text of every logged call to fn, in call order.
std::vector<std::string> arguments_of(const fake::FakeWindows& windows, const std::string& fn) {
    std::vector<std::string> arguments;
    for (const auto& call : windows.calls_of(fn)) arguments.push_back(call.arguments);
    return arguments;
}

// A world: the platform, the spooler's default printer (what GetDefaultPrinterA and the default
// printer enumeration answer) and the profile's windows/device value ("" for none).
struct World {
    // Passed to set_version, which leaves the minor version at 0.
    win::DWORD platform_id;
    win::DWORD major;
    std::string spooler_default;
    std::string profile_device;
    // Extra setup that runs after the basics, such as a planned fault. By default it does nothing.
    std::function<void(fake::FakeWindows&)> more = [](fake::FakeWindows&) {};
};

struct LookupCase {
    const char* label;
    World world;
    std::string expected;
    std::vector<std::string> calls;  // the platform calls in order; not checked when empty
};
// Lets gtest name a failing case by its label instead of dumping the struct's bytes.
void PrintTo(const LookupCase& c, std::ostream* out) { *out << c.label; }

class DefaultPrinterLookup : public testing::TestWithParam<LookupCase> {
protected:
    void make(const World& world) {
        windows.set_version(world.platform_id, world.major);
        windows.default_printer = world.spooler_default;
        // An empty value leaves windows/device absent from the profile rather than present and
        // empty.
        if (!world.profile_device.empty()) {
            windows.profile["windows"]["device"] = world.profile_device;
        }
        // Runs last so it can override anything set above.
        world.more(windows);
    }

    // Each test builds its own fake, which then becomes FakeWindows::current(). That is the fake
    // the exported GetDefaultPrinterA answers for.
    fake::FakeWindows windows;
};

TEST_P(DefaultPrinterLookup, FindsTheName) {
    make(GetParam().world);
    EXPECT_EQ(GETDEFAULTPRINTER(windows), GetParam().expected);
    // Every case below lists its calls, so the order is always checked.
    if (!GetParam().calls.empty()) {
        EXPECT_THAT(windows.call_names(), ElementsAreArray(GetParam().calls));
    }
    // Every route that loaded winspool.drv must free it, including the failing ones.
    EXPECT_EQ(windows.open_handles("library"), 0);
}

// The NT 5 and later route: the spooler's own export, and the library freed before the result is
// used.
const std::vector<std::string> kSpoolerWay = {"GetVersionExA", "LoadLibraryA", "GetProcAddress",
                                              "GetDefaultPrinterA", "FreeLibrary"};
// The spooler yields nothing usable, so the profile is read, after the library is freed.
const std::vector<std::string> kSpoolerThenProfile = {"GetVersionExA",  "LoadLibraryA",
                                                      "GetProcAddress", "GetDefaultPrinterA",
                                                      "FreeLibrary",    "GetProfileStringA"};
const std::vector<std::string> kProfileWay = {"GetVersionExA", "GetProfileStringA"};
// The Windows 9x fallback: a size query, a buffer from the working allocator, the filling call,
// then lstrlenA to measure the name.
const std::vector<std::string> kProfileThenEnumeration = {
    "GetVersionExA", "GetProfileStringA", "EnumPrintersA", "allocate", "EnumPrintersA", "lstrlenA"};
// The size query finds nothing, so the lookup stops without allocating.
const std::vector<std::string> kProfileThenSizeQuery = {"GetVersionExA", "GetProfileStringA",
                                                        "EnumPrintersA"};

// NT 4, Windows 9x with a profile value, an unknown platform and a failed version query all read
// only the profile, even when the spooler has a name. Only Windows 9x goes on to the enumeration
// when the profile is empty.
INSTANTIATE_TEST_SUITE_P(
    WaysPerPlatform, DefaultPrinterLookup,
    testing::Values(
        LookupCase{"Nt5SpoolerAnswers",
                   {kNt, 5, "Spooler", "Profile,winspool,LPT1:"},
                   "Spooler",
                   kSpoolerWay},
        LookupCase{"Nt6SpoolerHasNoneProfileDecides",
                   {kNt, 6, "", "Profile,winspool,LPT1:"},
                   "Profile",
                   kSpoolerThenProfile},
        LookupCase{"Nt5NoDefaultPrinter", {kNt, 5, "", ""}, "", kSpoolerThenProfile},
        LookupCase{"Nt4ProfileOnly",
                   {kNt, 4, "Spooler", "Profile,winspool,LPT1:"},
                   "Profile",
                   kProfileWay},
        LookupCase{"Nt4NoDefaultPrinter", {kNt, 4, "Spooler", ""}, "", kProfileWay},
        LookupCase{"Windows9xProfileFirst",
                   {k9x, 4, "Spooler", "Profile,x,LPT1:"},
                   "Profile",
                   kProfileWay},
        LookupCase{"Windows9xEnumerationWhenProfileEmpty",
                   {k9x, 4, "Spooler", ""},
                   "Spooler",
                   kProfileThenEnumeration},
        LookupCase{"Windows9xNoDefaultPrinter", {k9x, 4, "", ""}, "", kProfileThenSizeQuery},
        LookupCase{"OtherPlatformProfileOnly", {0, 5, "Spooler", ""}, "", kProfileWay},
        LookupCase{"FailedVersionQueryProfileOnly",
                   {kNt, 5, "Spooler", "Profile", [](auto& w) { w.fail("GetVersionExA"); }},
                   "Profile",
                   kProfileWay}),
    [](const auto& info) { return std::string(info.param.label); });

// A missing library or export, a failing export, or a count of 0 or one past the 255-byte capacity
// all fall back to the profile. A count of 4 keeps count-1 bytes, "Spo", with no fallback. A count
// of 255 still stops at the NUL after "Spooler".
INSTANTIATE_TEST_SUITE_P(
    SpoolerTrouble, DefaultPrinterLookup,
    testing::Values(
        LookupCase{"NoWinspool",
                   {kNt, 5, "Spooler", "Profile", [](auto& w) { w.winspool_loads = false; }},
                   "Profile",
                   {"GetVersionExA", "LoadLibraryA", "GetProfileStringA"}},
        LookupCase{
            "NoExport",
            {kNt, 5, "Spooler", "Profile", [](auto& w) { w.winspool_has_default_printer = false; }},
            "Profile",
            {"GetVersionExA", "LoadLibraryA", "GetProcAddress", "FreeLibrary",
             "GetProfileStringA"}},
        LookupCase{"ExportFails",
                   {kNt, 5, "Spooler", "Profile", [](auto& w) { w.fail("GetDefaultPrinterA"); }},
                   "Profile",
                   kSpoolerThenProfile},
        LookupCase{"CountPastTheCapacity",
                   {kNt, 5, "Spooler", "Profile", [](auto& w) { w.default_printer_count = 4000; }},
                   "Profile",
                   kSpoolerThenProfile},
        LookupCase{"CountZero",
                   {kNt, 5, "Spooler", "Profile", [](auto& w) { w.default_printer_count = 0; }},
                   "Profile",
                   kSpoolerThenProfile},
        LookupCase{"CountShortOfTheName",
                   {kNt, 5, "Spooler", "Profile", [](auto& w) { w.default_printer_count = 4; }},
                   "Spo",
                   kSpoolerWay},
        // The name ends at its NUL, whatever the count says lies behind it.
        LookupCase{"CountPastTheNamesNul",
                   {kNt, 5, "Spooler", "Profile", [](auto& w) { w.default_printer_count = 255; }},
                   "Spooler",
                   kSpoolerWay}),
    [](const auto& info) { return std::string(info.param.label); });

// Once the enumeration fails the answer is empty, and the profile is not read again. If the second
// call fails, the buffer has already been allocated.
INSTANTIATE_TEST_SUITE_P(
    EnumerationTrouble, DefaultPrinterLookup,
    testing::Values(LookupCase{"SecondCallFails",
                               {k9x, 4, "Spooler", "", [](auto& w) { w.fail("EnumPrintersA", 2); }},
                               "",
                               {"GetVersionExA", "GetProfileStringA", "EnumPrintersA", "allocate",
                                "EnumPrintersA"}},
                    LookupCase{"SizeQueryFails",
                               {k9x, 4, "Spooler", "", [](auto& w) { w.fail("EnumPrintersA", 1); }},
                               "",
                               kProfileThenSizeQuery}),
    [](const auto& info) { return std::string(info.param.label); });

// The profile value is "name,driver,port"; only the profile way cuts at a comma. On Windows 9x a
// value that yields an empty name still ends the lookup.
INSTANTIATE_TEST_SUITE_P(
    ProfileCommas, DefaultPrinterLookup,
    testing::Values(
        LookupCase{"NoComma", {k9x, 4, "Spooler", "Matrix"}, "Matrix", kProfileWay},
        LookupCase{
            "DriverAndPort", {k9x, 4, "Spooler", "Matrix,winspool,LPT1:"}, "Matrix", kProfileWay},
        LookupCase{"FirstCommaOnly", {k9x, 4, "Spooler", "A,B,C"}, "A", kProfileWay},
        LookupCase{
            "BlanksKept", {k9x, 4, "Spooler", " Blank Name ,x"}, " Blank Name ", kProfileWay},
        LookupCase{"LeadingCommaGivesEmptyAtOnce",
                   {k9x, 4, "Spooler", ",winspool,LPT1:"},
                   "",
                   kProfileWay},
        LookupCase{
            "SpoolerTakesCommaWhole", {kNt, 5, "Mat,rix", "Profile"}, "Mat,rix", kSpoolerWay},
        LookupCase{"EnumerationTakesCommaWhole",
                   {k9x, 4, "Mat,rix", ""},
                   "Mat,rix",
                   kProfileThenEnumeration}),
    [](const auto& info) { return std::string(info.param.label); });

// 250 + 4 = 254 bytes: the longest name that fits a 255-byte capacity with its NUL. kName255 is
// one byte longer.
const std::string kName254 = std::string(250, 'n') + "-254";
const std::string kName255 = std::string(251, 'n') + "-255";
// A comma within the first 254 bytes of a long profile value.
const std::string kLongWithComma = std::string(100, 'c') + "," + std::string(200, 'd');

// A 254-byte name passes whole on every route. At 255 bytes the spooler fails and the profile read
// keeps the first 254 bytes. The profile way alone keeps 254 bytes, and the enumeration refuses
// the name and gives "". In the long value the comma sits at index 100, inside the 254 bytes read,
// so the cut leaves 100 'c's.
INSTANTIATE_TEST_SUITE_P(
    NameLengths, DefaultPrinterLookup,
    testing::Values(
        LookupCase{"Spooler254Whole", {kNt, 5, kName254, "Profile"}, kName254, kSpoolerWay},
        LookupCase{"Spooler255FailsProfileCutsTo254",
                   {kNt, 5, kName255, kName255},
                   kName255.substr(0, 254),
                   kSpoolerThenProfile},
        LookupCase{"Profile254Whole", {kNt, 4, "", kName254}, kName254, kProfileWay},
        LookupCase{
            "Profile255CutTo254", {kNt, 4, "", kName255}, kName255.substr(0, 254), kProfileWay},
        LookupCase{"ProfileLongCutAtComma",
                   {kNt, 4, "", kLongWithComma},
                   std::string(100, 'c'),
                   kProfileWay},
        LookupCase{
            "Enumeration254Whole", {k9x, 4, kName254, ""}, kName254, kProfileThenEnumeration},
        LookupCase{"Enumeration255Refused", {k9x, 4, kName255, ""}, "", kProfileThenEnumeration}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(DefaultPrinter, EveryWayIsAskedWithTheFullCapacity) {
    fake::FakeWindows windows;
    windows.default_printer = kName255;  // too long: the spooler way fails and asks for more
    GETDEFAULTPRINTER(windows);
    EXPECT_THAT(arguments_of(windows, "GetVersionExA"), ElementsAre("148"));
    EXPECT_THAT(arguments_of(windows, "LoadLibraryA"), ElementsAre("\"winspool.drv\""));
    EXPECT_THAT(arguments_of(windows, "GetProcAddress"), ElementsAre("\"GetDefaultPrinterA\""));
    // The spooler call is logged once, with the 255 capacity, even though the name doesn't fit.
    EXPECT_THAT(arguments_of(windows, "GetDefaultPrinterA"), ElementsAre("255"));
    EXPECT_THAT(arguments_of(windows, "GetProfileStringA"),
                ElementsAre("\"windows\", \"device\", \"\", 255"));

    fake::FakeWindows windows_9x;
    // A Windows 9x fake with an empty profile, so the lookup reaches the enumeration.
    windows_9x.set_version(k9x, 4, 10);
    windows_9x.default_printer = "Matrix";
    GETDEFAULTPRINTER(windows_9x);
    // The first call asks with size 0 to learn the size. The second asks with whatever size was
    // then allocated, so only its start is checked.
    EXPECT_THAT(arguments_of(windows_9x, "EnumPrintersA"),
                ElementsAre("flags=1 server=null level=2 size=0",
                            testing::StartsWith("flags=1 server=null level=2 size=")));
}

// No caching between lookups: each one runs the whole spooler route again and frees the library
// again, so a changed default shows at once.
TEST(DefaultPrinter, EachCallAsksAfreshAndSeesAChangedDefault) {
    fake::FakeWindows windows;
    windows.default_printer = "First";
    EXPECT_EQ(GETDEFAULTPRINTER(windows), "First");
    windows.default_printer = "Second";
    EXPECT_EQ(GETDEFAULTPRINTER(windows), "Second");
    EXPECT_EQ(windows.count("GetVersionExA"), 2);
    EXPECT_EQ(windows.count("FreeLibrary"), 2);
}

TEST(DefaultPrinter, ExhaustedMemoryForTheEnumerationEndsTheRun) {
    fake::FakeWindows windows;
    windows.set_version(k9x, 4, 10);
    windows.default_printer = "Matrix";
    // The first working-buffer allocation on this route is the enumeration buffer. Its refusal
    // throws OutOfMemory, whereas a failed enumeration call gives "".
    windows.refuse_allocation(1);
    EXPECT_THROW(GETDEFAULTPRINTER(windows), OutOfMemory);
}

}  // namespace
}  // namespace mirdal
