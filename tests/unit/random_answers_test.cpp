// Whole runs against a Windows whose every answer is drawn at random. A seed draws a small world
// (printers, devices, the default printer, the version, the marker file) held by the fake, and
// then, call by call, either the world's own answer or one of the odd answers the platform, its
// spooler and its drivers can give. Whatever they answer, a run stays inside its buffers, gives
// back every handle once, ends its job before its device context, ends only for want of memory, and
// judges the printer on exactly the values it was given.
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "fake/fake_windows.h"
#include "mirdal.h"

namespace mirdal {
namespace {

constexpr std::uint32_t kFirstSeed = 1;
constexpr std::uint32_t kCases = 12000;
constexpr int kReportedFailures = 5;  // the rest are counted, not printed
const std::string kMarker = "C:MATRIX.IMP";

// ----- the answer kinds: one table for every call -----

enum class Kind {
    World,
    Fail,
    Throw,
    SizeLarger,
    SizeSmaller,
    SizeZero,
    SizeHuge,
    TextInside,
    TextAtEnd,
    TextPast,
    TextBefore,
    TextNull,
    TextUnterminated,
    CountBeyond,
    CountHuge,
    Unfilled,
    NameCount0,
    NameCount1,
    NameCount255,
    NameCount256,
    NameCountHuge,
    ProfileFull,
    ProfileFullNoComma,
    ProfileNoComma,
    VersionNt5,
    VersionNt4,
    Version9x,
    CapsMin,
    CapsMax,
    CapsMinusOne,
    MetricsMin,
    MetricsMax,
    SettingsFit,
    SettingsOversized,
    SettingsExtraTooLarge,
    SettingsShortHeader,
    FullNoNul,
    OddClock,
    DocZero,
    DocJobId,
    ShortWrite,
    FoundEntry,
};

// What a call is, so that it draws only the kinds that make sense for it.
enum Shape : unsigned {
    kFallible = 1u << 0,
    // Everything but release calls (the program makes them from destructors, and they never throw
    // on Windows) and file calls (the program allocates nothing once it is at the marker file).
    kThrowing = 1u << 1,
    kSizeQuery = 1u << 2,  // EnumPrintersA and GetPrinterA without a buffer, DocumentPropertiesA 0
    kRecords = 1u << 3,    // EnumPrintersA and GetPrinterA with a buffer
    kRecordCount = 1u << 4,  // EnumPrintersA with a buffer, which also answers a record count
    kNameCount = 1u << 5,    // GetDefaultPrinterA
    kProfile = 1u << 6,
    kVersion = 1u << 7,
    kCaps = 1u << 8,
    kMetrics = 1u << 9,
    kSettings = 1u << 10,  // DocumentPropertiesA with DM_OUT_BUFFER
    kTextOut = 1u << 11,   // GetModuleFileNameA, GetTextFaceA
    kClock = 1u << 12,
    kStartDoc = 1u << 13,
    kWrite = 1u << 14,
    kFindNext = 1u << 15,
};

struct AnswerKind {
    Kind kind;
    const char* name;
    unsigned weight;  // against the world's own answer, whose weight each case draws
    unsigned shapes;  // the calls that may draw it
};

constexpr AnswerKind kAnswerKinds[] = {
    {Kind::Fail, "failure", 10, kFallible},
    {Kind::Throw, "std::bad_alloc", 1, kThrowing},
    {Kind::SizeLarger, "size larger", 5, kSizeQuery},
    {Kind::SizeSmaller, "size smaller", 5, kSizeQuery},
    {Kind::SizeZero, "size 0", 3, kSizeQuery},
    {Kind::SizeHuge, "size huge", 2, kSizeQuery},
    {Kind::TextInside, "records, texts inside", 4, kRecords},
    {Kind::TextAtEnd, "records, a text at the buffer's end", 4, kRecords},
    {Kind::TextPast, "records, a text past the buffer", 4, kRecords},
    {Kind::TextBefore, "records, a text before the buffer", 4, kRecords},
    {Kind::TextNull, "records, a null text", 4, kRecords},
    {Kind::TextUnterminated, "records, a text running to the buffer's last byte", 4, kRecords},
    {Kind::CountBeyond, "count beyond the buffer", 4, kRecordCount},
    {Kind::CountHuge, "count 0xFFFFFFFF", 3, kRecordCount},
    {Kind::Unfilled, "success, nothing written", 3, kRecords | kSettings},
    {Kind::NameCount0, "count 0", 4, kNameCount},
    {Kind::NameCount1, "count 1", 4, kNameCount},
    {Kind::NameCount255, "count 255", 4, kNameCount},
    {Kind::NameCount256, "count 256", 4, kNameCount},
    {Kind::NameCountHuge, "count 0xFFFFFFFF", 4, kNameCount},
    {Kind::ProfileFull, "254 bytes", 5, kProfile},
    {Kind::ProfileFullNoComma, "254 bytes, no comma", 5, kProfile},
    {Kind::ProfileNoComma, "no comma", 5, kProfile},
    {Kind::VersionNt5, "NT 5.1", 6, kVersion},
    {Kind::VersionNt4, "NT 4.0", 6, kVersion},
    {Kind::Version9x, "Windows 9x", 6, kVersion},
    {Kind::CapsMin, "INT_MIN", 4, kCaps},
    {Kind::CapsMax, "INT_MAX", 4, kCaps},
    {Kind::CapsMinusOne, "-1", 4, kCaps},
    {Kind::MetricsMin, "INT_MIN width and height", 5, kMetrics},
    {Kind::MetricsMax, "INT_MAX width and height", 5, kMetrics},
    {Kind::SettingsFit, "a record that fits", 5, kSettings},
    {Kind::SettingsOversized, "dmSize beyond the buffer", 5, kSettings},
    {Kind::SettingsExtraTooLarge, "dmDriverExtra beyond the buffer", 5, kSettings},
    {Kind::SettingsShortHeader, "dmSize below the program's DEVMODEA", 5, kSettings},
    {Kind::FullNoNul, "the whole capacity, no NUL", 6, kTextOut},
    {Kind::OddClock, "fields 65535 and 60", 6, kClock},
    {Kind::DocZero, "0", 5, kStartDoc},
    {Kind::DocJobId, "a job id, nothing started", 5, kStartDoc},
    {Kind::ShortWrite, "fewer bytes taken", 8, kWrite},
    {Kind::FoundEntry, "an entry of drawn attributes", 8, kFindNext},
};

// ----- the world a seed draws -----

const char* const kNames[] = {
    "Matrix", "Laser", "Office", "Office Annex", "matrix", "Mat", "\\\\SERVER\\Matrix"};
const char* const kPorts[] = {"LPT1:", "lpt2:",  "LPT",   "LP",   "COM1:",       "LPT1:,LPT2:",
                              "",      "USB001", "FILE:", "LpT9", "COM1:,LPT1:", " LPT1:"};
const win::DWORD kAttributes[] = {win::kPrinterAttributeLocal, win::kPrinterAttributeNetwork,
                                  win::kPrinterAttributeLocal | win::kPrinterAttributeNetwork, 0};
const char* const kParallelPorts[] = {"LPT1:", "lpt2:", "LPT", "LPT1:,LPT2:", "LpT9"};
// Page sizes and colours on both sides of the verdict's edges; a device drawn as a matrix printer
// takes them from the first part of each table only.
const int kWidths[] = {850, 999, -1, 0, 1000, 1999, 2000};
const int kHeights[] = {1100, 1999, 999, -1, 0, 2000};
const int kColours[] = {2, -1, 0, 1, 3, 256};
constexpr std::size_t kMatrixWidths = 4, kMatrixHeights = 5, kMatrixColours = 4;
// A driver's settings: its size answer, and the record it then writes, which claims dm_size +
// dm_driver_extra bytes.
struct DriverSettings {
    const char* about;
    win::LONG size_answer;
    win::WORD dm_size;
    win::WORD dm_driver_extra;
    bool fills = true;
};
const DriverSettings kDriverSettings[] = {
    {"220 bytes", 220, 156, 64},
    {"public part alone", 156, 156, 0},
    {"no more than the program's DEVMODEA", 64, 64, 0},
    {"1024 bytes", 1024, 156, 868},
    {"less than the program's DEVMODEA", 40, 40, 0},
    {"claiming more than its size answer", 156, 156, 64},
    {"left unfilled", 220, 156, 64, false},
};
const win::DWORD kFoundAttributes[] = {win::kFileAttributeNormal,
                                       win::kFileAttributeReadonly,
                                       win::kFileAttributeHidden,
                                       win::kFileAttributeSystem,
                                       win::kFileAttributeDirectory,
                                       0x20,  // archive
                                       win::kFileAttributeHidden | win::kFileAttributeReadonly};
struct MarkerKind {
    const char* about;
    bool present;
    win::DWORD attributes;
    bool held_open;
};
// Absent and plain are there twice: only they let a run go on to write the marker file.
const MarkerKind kMarkers[] = {
    {"none", false, 0, false},
    {"none", false, 0, false},
    {"plain", true, win::kFileAttributeNormal, false},
    {"plain", true, win::kFileAttributeNormal, false},
    {"read-only", true, win::kFileAttributeReadonly, false},
    {"hidden", true, win::kFileAttributeHidden, false},
    {"system", true, win::kFileAttributeSystem, false},
    {"a directory", true, win::kFileAttributeDirectory, false},
    {"held open elsewhere", true, win::kFileAttributeNormal, true},
};
// How often the world answers as itself, against the table's weights: calm, mixed and wild cases.
const unsigned kWorldWeights[] = {1000, 200, 50};

template <typename T, std::size_t N>
const T& pick(std::mt19937& rng, const T (&table)[N]) {
    return table[rng() % N];
}

struct MarkerState {
    std::optional<fake::FileEntry> entry;
    bool operator==(const MarkerState& other) const {
        if (entry.has_value() != other.entry.has_value()) return false;
        return !entry || (entry->bytes == other.entry->bytes &&
                          entry->attributes == other.entry->attributes &&
                          entry->held_open_elsewhere == other.entry->held_open_elsewhere);
    }
};

MarkerState marker_of(const fake::FakeWindows& world) {
    const auto found = world.files.find(kMarker);
    return {found == world.files.end() ? std::nullopt : std::optional(found->second)};
}

struct Version {
    const char* about;
    win::DWORD platform, major, minor;
};
const Version kVersions[] = {{"NT 5.1", win::kVerPlatformWin32Nt, 5, 1},
                             {"NT 6.1", win::kVerPlatformWin32Nt, 6, 1},
                             {"NT 4.0", win::kVerPlatformWin32Nt, 4, 0},
                             {"Windows 9x", win::kVerPlatformWin32Windows, 4, 10},
                             {"platform 3", 3, 1, 0}};

// Draws the world into `world` and describes it in one line for a failure's report.
std::string draw_world(std::mt19937& rng, fake::FakeWindows& world) {
    const Version& version = pick(rng, kVersions);
    world.set_version(version.platform, version.major, version.minor);
    std::string about = version.about;
    world.winspool_has_default_printer = rng() % 8 != 0;

    for (auto printers = rng() % 5; printers > 0; --printers) {
        fake::Printer printer;
        printer.name = pick(rng, kNames);
        printer.port = rng() % 2 ? pick(rng, kParallelPorts) : pick(rng, kPorts);
        printer.attributes = pick(rng, kAttributes);
        printer.opens = rng() % 5 != 0;
        printer.details_read_fails = rng() % 12 == 0;
        about += "; \"" + printer.name + "\" on \"" + printer.port + "\"" +
                 (printer.opens ? "" : " (does not open)");
        world.printers.push_back(printer);
    }
    // Mostly a world that hangs together (the default listed, with a device), so that runs get
    // as far as the verdict; the rest are the ones that do not.
    const unsigned default_kind = rng() % 10;
    if (default_kind < 6 && !world.printers.empty()) {
        world.default_printer = world.printers[rng() % world.printers.size()].name;
    } else if (default_kind < 8) {
        world.default_printer = pick(rng, kNames);
    }
    about += "; default \"" + world.default_printer + "\"";
    const unsigned profile_kind = rng() % 10;
    std::string& device_value = world.profile["windows"]["device"];
    if (profile_kind < 5) {
        device_value = world.default_printer + ",winspool," + pick(rng, kPorts);
    } else if (profile_kind < 7) {
        device_value = std::string(pick(rng, kNames)) + ",winspool,COM1:";
    } else if (profile_kind < 8) {
        device_value = world.default_printer;
    }
    if (device_value.empty()) {
        world.profile.clear();
    } else {
        about += ", profile \"" + device_value + "\"";
    }

    for (const char* name : kNames) {
        const bool listed = std::any_of(world.printers.begin(), world.printers.end(),
                                        [&](const fake::Printer& p) { return p.name == name; });
        const unsigned in_ten = name == world.default_printer ? 9 : listed ? 7 : 3;
        if (rng() % 10 >= in_ten) continue;
        fake::Device device;
        const bool matrix = rng() % 2 == 0;
        device.physical_width = kWidths[rng() % (matrix ? kMatrixWidths : std::size(kWidths))];
        device.physical_height = kHeights[rng() % (matrix ? kMatrixHeights : std::size(kHeights))];
        device.num_colors = kColours[rng() % (matrix ? kMatrixColours : std::size(kColours))];
        const DriverSettings& settings = pick(rng, kDriverSettings);
        device.settings_size = settings.size_answer;
        device.dm_size = settings.dm_size;
        device.dm_driver_extra = settings.dm_driver_extra;
        device.fills_settings = settings.fills;
        if (rng() % 3 == 0) {
            device.default_orientation = win::kDmOrientLandscape;
            device.default_copies = 3;
        }
        about += "; device \"" + std::string(name) + "\" " + std::to_string(device.physical_width) +
                 "x" + std::to_string(device.physical_height) + " colours " +
                 std::to_string(device.num_colors) + ", settings " + settings.about +
                 (device.default_orientation == win::kDmOrientLandscape ? " landscape" : "");
        world.devices[name] = device;
    }
    if (rng() % 4 == 0) world.module_path = std::string(1500, 'p');
    if (rng() % 2 == 0) world.refused_start_answer = 0;
    // Memory as an earlier user left it, for a buffer reported filled but left alone.
    if (rng() % 2 == 0) world.stale_memory.assign(64, std::byte{0x41});

    const MarkerKind& marker = pick(rng, kMarkers);
    if (marker.present) {
        world.files[kMarker] = {.bytes = "old marker",
                                .attributes = marker.attributes,
                                .held_open_elsewhere = marker.held_open};
    }
    about += std::string("; marker: ") + marker.about;
    if (rng() % 5 == 0) {
        world.further_matches[kMarker] = {fake::FileEntry{.bytes = "alias"}};
        about += ", then a plain alias";
    }
    return about;
}

// ----- the Windows of random answers -----

char* address(std::uintptr_t at) { return reinterpret_cast<char*>(at); }

// Lays records out as the spooler does, from the buffer's start, with their texts packed from its
// end; never writes outside [buffer, buffer + size).
class Layout {
public:
    Layout(win::BYTE* buffer, win::DWORD size) : buffer_(buffer), size_(size), free_end_(size) {}

    // The text just below those placed so far, with its NUL unless `terminated` is false, clear of
    // the first `floor` bytes (the records); null when it does not fit.
    char* put(const std::string& text, std::size_t floor, bool terminated = true) {
        const std::size_t bytes = text.size() + (terminated ? 1 : 0);
        if (free_end_ < floor + bytes) return nullptr;
        free_end_ -= bytes;
        std::memcpy(buffer_ + free_end_, text.data(), text.size());
        if (terminated) buffer_[free_end_ + text.size()] = 0;
        return reinterpret_cast<char*>(buffer_ + free_end_);
    }

    // What an answer of `kind` gives as the pointer to a text placed at `placed`. The outside ones
    // are computed as integers: the test makes no pointer it could not make.
    char* pointer(Kind kind, char* placed) const {
        const auto start = reinterpret_cast<std::uintptr_t>(buffer_);
        switch (kind) {
            case Kind::TextAtEnd:
                return address(start + size_);
            case Kind::TextPast:
                return address(start + size_ + 64);
            case Kind::TextBefore:
                return address(start - 64);
            case Kind::TextNull:
                return nullptr;
            default:
                return placed;
        }
    }

    template <typename Record>
    void record(std::size_t index, const Record& record) {
        std::memcpy(buffer_ + index * sizeof(Record), &record, sizeof record);
    }

private:
    win::BYTE* buffer_;
    std::size_t size_;
    std::size_t free_end_;
};

// The Windows of one case: the world's fake behind it (held, not extended: FakeWindows is final),
// every call drawing its answer kind, and a record of what the run did that the checks need: the
// handles handed out and given back, the listing as the program read it, the values the verdict
// rests on, and the file calls.
class RandomWindows final : public win::WindowsApi {
public:
    explicit RandomWindows(std::uint32_t seed) : seed_(seed), rng_(seed) {
        world_about_ = draw_world(rng_, world);
        world_weight_ = pick(rng_, kWorldWeights);
        current_ = this;
    }
    ~RandomWindows() override { current_ = nullptr; }

    static RandomWindows* current() { return current_; }

    fake::FakeWindows world;

    // ----- what the run did, for the checks after it -----

    // One printer of the listing: a listing-phase OpenPrinterA that succeeded.
    struct Listed {
        std::string name;   // as the program passed it
        bool read = false;  // its GetPrinterA with a buffer was made
        std::string port;   // as a bounded reader gets it from that answer, or "Error"
    };
    struct Write {
        win::HANDLE file;
        std::string bytes;
    };
    struct Handed {
        const char* kind;
        const char* release;  // the one call that gives it back
        int releases = 0;
    };

    bool ran_out = false;               // an allocation refused, or std::bad_alloc thrown
    std::vector<std::string> problems;  // found during the run
    std::vector<Listed> listing;
    bool dc_asked = false;
    std::string dc_device;                   // what the program passed to CreateDCA
    int versions_before_dc = 0;              // GetVersionExA calls before CreateDCA
    int width = 0, height = 0, colours = 0;  // the GetDeviceCaps answers for 110, 111, 24
    int file_calls = 0;
    std::vector<std::string> created;  // CreateFileA calls, arguments as text
    win::HANDLE created_file = win::kInvalidHandleValue;
    std::vector<Write> writes;
    bool found_plain_entry = false;  // a find answer gave an entry that counts as a file
    std::vector<std::string> deleted;
    std::map<const void*, Handed> handles;

    // The seed, the world and the answers that were not the world's own.
    std::string report() const {
        std::string text = "seed " + std::to_string(seed_) +
                           " (replay: MIRDAL_RANDOM_SEED=" + std::to_string(seed_) +
                           ")\nworld: " + world_about_ + "\nanswers not the world's own:\n";
        for (const auto& line : trace_) text += "  " + line + "\n";
        return text;
    }

    // ----- the seam -----

    std::unique_ptr<std::byte[]> allocate(std::size_t bytes) override {
        // Huge sizes are drawn on purpose; they must end the run, never really be allocated.
        constexpr std::size_t kLimit = 4 << 20;
        if (bytes > kLimit) {
            trace_.push_back("#" + std::to_string(calls_) + " allocate " + std::to_string(bytes) +
                             ": refused, over the limit");
            ran_out = true;
            return nullptr;
        }
        if (draw("allocate", kFallible | kThrowing) == Kind::Fail) {
            trace_.back() += " (" + std::to_string(bytes) + " bytes)";
            ran_out = true;
            return nullptr;
        }
        auto buffer = world.allocate(bytes);
        allocations_[buffer.get()] = bytes;
        return buffer;
    }

    win::BOOL GetVersionExA(win::OSVERSIONINFOA* info) override {
        ++versions_;
        const Kind kind = draw("GetVersionExA", kFallible | kThrowing | kVersion);
        const auto answer = [&](win::DWORD platform, win::DWORD major, win::DWORD minor) {
            if (info->dwOSVersionInfoSize != sizeof *info) return 0;
            *info = {};
            info->dwOSVersionInfoSize = sizeof *info;
            info->dwPlatformId = platform;
            info->dwMajorVersion = major;
            info->dwMinorVersion = minor;
            return 1;
        };
        switch (kind) {
            case Kind::Fail:
                return 0;
            case Kind::VersionNt5:
                return answer(win::kVerPlatformWin32Nt, 5, 1);
            case Kind::VersionNt4:
                return answer(win::kVerPlatformWin32Nt, 4, 0);
            case Kind::Version9x:
                return answer(win::kVerPlatformWin32Windows, 4, 10);
            default:
                return world.GetVersionExA(info);
        }
    }

    win::HMODULE LoadLibraryA(const char* file) override {
        if (draw("LoadLibraryA", kFallible | kThrowing) == Kind::Fail) return nullptr;
        return handed(world.LoadLibraryA(file), "library", "FreeLibrary");
    }

    // The lookup is made to reach this wrapper's own GetDefaultPrinterA, which draws its answers
    // like any other call.
    win::FARPROC GetProcAddress(win::HMODULE module, const char* name) override {
        if (draw("GetProcAddress", kFallible | kThrowing) == Kind::Fail) return nullptr;
        const win::FARPROC found = world.GetProcAddress(module, name);
        if (!found) return nullptr;
        world_default_printer_ =
            reinterpret_cast<win::GetDefaultPrinterA_t>(reinterpret_cast<void (*)()>(found));
        return reinterpret_cast<win::FARPROC>(
            reinterpret_cast<void (*)()>(&exported_GetDefaultPrinterA));
    }

    win::BOOL FreeLibrary(win::HMODULE module) override {
        released(module, "FreeLibrary");
        return release_answer("FreeLibrary", world.FreeLibrary(module));
    }

    win::DWORD GetProfileStringA(const char* section, const char* key, const char* fallback,
                                 char* out, win::DWORD capacity) override {
        const Kind kind = draw("GetProfileStringA", kFallible | kThrowing | kProfile);
        if (kind == Kind::Fail) {
            if (capacity > 0) out[0] = '\0';
            return 0;
        }
        const win::DWORD copied = world.GetProfileStringA(section, key, fallback, out, capacity);
        if (kind == Kind::World || capacity < 2) return copied;
        std::string text;
        if (kind == Kind::ProfileNoComma) {
            text = std::string(out, copied);
            text = text.empty() ? pick(rng_, kNames) : text.substr(0, text.find(','));
        } else {
            text = std::string(pick(rng_, kNames)) + (kind == Kind::ProfileFull ? "," : "");
            text.resize(capacity - 1, 'x');
        }
        text.resize(std::min<std::size_t>(text.size(), capacity - 1));
        std::memcpy(out, text.c_str(), text.size() + 1);
        return static_cast<win::DWORD>(text.size());
    }

    int lstrlenA(const char* text) override {
        draw("lstrlenA", kThrowing);
        return world.lstrlenA(text);
    }

    win::BOOL EnumPrintersA(win::DWORD flags, const char* server, win::DWORD level,
                            win::BYTE* buffer, win::DWORD size, win::DWORD* needed,
                            win::DWORD* returned) override {
        if (!buffer) {
            const Kind kind = draw("EnumPrintersA", kFallible | kThrowing | kSizeQuery);
            if (kind == Kind::Fail) return *needed = *returned = 0;
            const win::BOOL answer =
                world.EnumPrintersA(flags, server, level, buffer, size, needed, returned);
            *needed = resized(kind, *needed);
            return answer;
        }
        const Kind kind = draw("EnumPrintersA", kFallible | kThrowing | kRecords | kRecordCount);
        const std::size_t record = level == 2   ? sizeof(win::PRINTER_INFO_2A)
                                   : level == 4 ? sizeof(win::PRINTER_INFO_4A)
                                                : sizeof(win::PRINTER_INFO_5A);
        switch (kind) {
            case Kind::World:
                return world.EnumPrintersA(flags, server, level, buffer, size, needed, returned);
            case Kind::Fail:
                return *needed = *returned = 0;
            case Kind::CountBeyond:
            case Kind::CountHuge: {
                const win::BOOL answer =
                    world.EnumPrintersA(flags, server, level, buffer, size, needed, returned);
                *returned = kind == Kind::CountHuge
                                ? 0xFFFFFFFF
                                : static_cast<win::DWORD>(size / record + 1 + rng_() % 4);
                return answer;
            }
            case Kind::Unfilled:
                *returned = static_cast<win::DWORD>(world.printers.size());
                return 1;
            default:
                break;
        }
        std::vector<std::string> names;
        if (flags & win::kPrinterEnumDefault) {
            names.push_back(world.default_printer.empty() ? "Laser" : world.default_printer);
        } else {
            for (const auto& printer : world.printers) names.push_back(printer.name);
        }
        if (level == 2) *returned = plant<win::PRINTER_INFO_2A>(kind, buffer, size, names);
        if (level == 4) *returned = plant<win::PRINTER_INFO_4A>(kind, buffer, size, names);
        if (level == 5) *returned = plant<win::PRINTER_INFO_5A>(kind, buffer, size, names);
        return 1;
    }

    win::BOOL OpenPrinterA(const char* name, win::HANDLE* printer) override {
        if (draw("OpenPrinterA", kFallible | kThrowing) == Kind::Fail) {
            // Left behind by the failure: the program must not take it for a handle.
            *printer = address(0xDEAD0001);
            return 0;
        }
        if (!world.OpenPrinterA(name, printer)) return 0;
        handed(*printer, "printer", "ClosePrinter");
        if (!dc_asked) {
            listed_by_handle_[*printer] = listing.size();
            listing.emplace_back().name = name ? name : "";
        }
        return 1;
    }

    win::BOOL GetPrinterA(win::HANDLE printer, win::DWORD level, win::BYTE* buffer, win::DWORD size,
                          win::DWORD* needed) override {
        if (!buffer) {
            const Kind kind = draw("GetPrinterA", kFallible | kThrowing | kSizeQuery);
            if (kind == Kind::Fail) return *needed = 0;
            const win::BOOL answer = world.GetPrinterA(printer, level, buffer, size, needed);
            *needed = resized(kind, *needed);
            return answer;
        }
        const Kind kind = draw("GetPrinterA", kFallible | kThrowing | kRecords);
        win::BOOL answer = 1;
        std::string port;  // as a reader that keeps inside the buffer gets it
        if (kind == Kind::World) {
            answer = world.GetPrinterA(printer, level, buffer, size, needed);
            if (answer && size >= sizeof(win::PRINTER_INFO_2A)) {
                win::PRINTER_INFO_2A details;
                std::memcpy(&details, buffer, sizeof details);
                port = details.pPortName ? details.pPortName : "";
            }
        } else if (kind == Kind::Fail) {
            answer = *needed = 0;
        } else if (kind != Kind::Unfilled && size >= sizeof(win::PRINTER_INFO_2A)) {
            port = plant_details(kind, buffer, size);
        }
        if (const auto found = listed_by_handle_.find(printer); found != listed_by_handle_.end()) {
            Listed& entry = listing[found->second];
            entry.read = true;
            entry.port = answer && size >= sizeof(win::PRINTER_INFO_2A) ? port : "Error";
        }
        return answer;
    }

    win::BOOL ClosePrinter(win::HANDLE printer) override {
        released(printer, "ClosePrinter");
        return release_answer("ClosePrinter", world.ClosePrinter(printer));
    }

    win::LONG DocumentPropertiesA(win::HANDLE printer, const char* device, win::DEVMODEA* out,
                                  win::DEVMODEA* in, win::DWORD mode) override {
        if (mode == 0) {
            const Kind kind = draw("DocumentPropertiesA", kFallible | kThrowing | kSizeQuery);
            if (kind == Kind::Fail) return -1;
            const win::LONG size = world.DocumentPropertiesA(printer, device, out, in, mode);
            if (kind == Kind::World) return size;
            if (kind == Kind::SizeHuge) return INT_MAX;
            const win::LONG base = size > 0 ? size : 156;
            return static_cast<win::LONG>(resized(kind, static_cast<win::DWORD>(base)));
        }
        const Kind kind = draw("DocumentPropertiesA", kFallible | kThrowing | kSettings);
        const auto allocated = allocations_.find(out);
        if (allocated == allocations_.end()) {
            problems.push_back("DocumentPropertiesA was given a settings buffer not allocated");
            return -1;
        }
        const std::size_t room = allocated->second;
        const auto clamp = [](std::size_t value) {
            return static_cast<win::WORD>(std::min<std::size_t>(value, 0xFFFF));
        };
        const win::WORD header =
            clamp(std::max<std::size_t>(sizeof(win::DEVMODEA), std::min<std::size_t>(156, room)));
        switch (kind) {
            case Kind::World:
                return world_settings(printer, device, out, room);
            case Kind::Fail:
                return -1;
            case Kind::Unfilled:
                return 1;
            case Kind::SettingsFit:
                put_settings(out, room, header, clamp(room > header ? room - header : 0));
                return 1;
            case Kind::SettingsOversized:
                put_settings(out, room, clamp(room + 1 + rng_() % 64), clamp(rng_() % 64));
                return 1;
            case Kind::SettingsExtraTooLarge:
                put_settings(out, room, header,
                             clamp((room > header ? room - header : 0) + 1 + rng_() % 1024));
                return 1;
            default:  // SettingsShortHeader
                put_settings(out, room, clamp(rng_() % sizeof(win::DEVMODEA)), clamp(rng_() % 64));
                return 1;
        }
    }

    win::HDC CreateDCA(const char* driver, const char* device, const char* port,
                       const win::DEVMODEA* settings) override {
        if (!dc_asked) {
            dc_asked = true;
            dc_device = device ? device : "";
            versions_before_dc = versions_;
        }
        if (draw("CreateDCA", kFallible | kThrowing) == Kind::Fail) return nullptr;
        return handed(world.CreateDCA(driver, device, port, settings), "dc", "DeleteDC");
    }

    win::HDC ResetDCA(win::HDC dc, const win::DEVMODEA* settings) override {
        if (settings && !read_settings_as_gdi_would(settings)) return nullptr;
        if (draw("ResetDCA", kFallible | kThrowing) == Kind::Fail) return nullptr;
        return world.ResetDCA(dc, settings);
    }

    int SetMapMode(win::HDC dc, int mode) override {
        if (draw("SetMapMode", kFallible | kThrowing) == Kind::Fail) return 0;
        return world.SetMapMode(dc, mode);
    }

    int GetDeviceCaps(win::HDC dc, int index) override {
        int answer = 0;
        switch (draw("GetDeviceCaps", kFallible | kThrowing | kCaps)) {
            case Kind::World:
                answer = world.GetDeviceCaps(dc, index);
                break;
            case Kind::CapsMin:
                answer = INT_MIN;
                break;
            case Kind::CapsMax:
                answer = INT_MAX;
                break;
            case Kind::CapsMinusOne:
                answer = -1;
                break;
            default:  // a failure
                break;
        }
        if (index == win::kPhysicalWidth) width = answer;
        if (index == win::kPhysicalHeight) height = answer;
        if (index == win::kNumColors) colours = answer;
        return answer;
    }

    // Arithmetic, not a question to the platform: always the world's.
    int MulDiv(int number, int numerator, int denominator) override {
        draw("MulDiv", kThrowing);
        return world.MulDiv(number, numerator, denominator);
    }

    win::HGDIOBJ CreateFontA(int height, int width, int escapement, int orientation, int weight,
                             win::DWORD italic, win::DWORD underline, win::DWORD strike_out,
                             win::DWORD char_set, win::DWORD out_precision,
                             win::DWORD clip_precision, win::DWORD quality,
                             win::DWORD pitch_and_family, const char* face) override {
        if (draw("CreateFontA", kFallible | kThrowing) == Kind::Fail) return nullptr;
        return handed(world.CreateFontA(height, width, escapement, orientation, weight, italic,
                                        underline, strike_out, char_set, out_precision,
                                        clip_precision, quality, pitch_and_family, face),
                      "font", "DeleteObject");
    }

    win::HGDIOBJ SelectObject(win::HDC dc, win::HGDIOBJ object) override {
        if (draw("SelectObject", kFallible | kThrowing) == Kind::Fail) return nullptr;
        const win::HGDIOBJ replaced = world.SelectObject(dc, object);
        // The stock font a new device context holds is the platform's; deleting it is harmless.
        if (replaced && !handles.count(replaced)) platform_objects_.insert(replaced);
        return replaced;
    }

    win::BOOL DeleteObject(win::HGDIOBJ object) override {
        if (!platform_objects_.count(object)) released(object, "DeleteObject");
        return release_answer("DeleteObject", world.DeleteObject(object));
    }

    win::BOOL GetTextMetricsA(win::HDC dc, win::TEXTMETRICA* metrics) override {
        const Kind kind = draw("GetTextMetricsA", kFallible | kThrowing | kMetrics);
        if (kind == Kind::Fail) return 0;
        const win::BOOL answer = world.GetTextMetricsA(dc, metrics);
        if (kind == Kind::World) return answer;
        metrics->tmHeight = metrics->tmAveCharWidth = kind == Kind::MetricsMin ? INT_MIN : INT_MAX;
        return 1;
    }

    int GetTextFaceA(win::HDC dc, int count, char* face) override {
        const Kind kind = draw("GetTextFaceA", kFallible | kThrowing | kTextOut);
        if (kind == Kind::Fail) return 0;
        if (kind == Kind::FullNoNul && count > 0) {
            std::memset(face, 'F', static_cast<std::size_t>(count));
            return count;
        }
        return world.GetTextFaceA(dc, count, face);
    }

    win::BOOL DeleteDC(win::HDC dc) override {
        if (open_documents_.erase(dc)) {
            problems.push_back("DeleteDC while its document (StartDocA > 0) was still open");
        }
        released(dc, "DeleteDC");
        return release_answer("DeleteDC", world.DeleteDC(dc));
    }

    win::DWORD GetModuleFileNameA(win::HMODULE module, char* path, win::DWORD capacity) override {
        const Kind kind = draw("GetModuleFileNameA", kFallible | kThrowing | kTextOut);
        if (kind == Kind::Fail) return 0;
        if (kind == Kind::FullNoNul) {
            std::memset(path, 'P', capacity);
            return capacity;
        }
        return world.GetModuleFileNameA(module, path, capacity);
    }

    void GetLocalTime(win::SYSTEMTIME* time) override {
        world.GetLocalTime(time);
        if (draw("GetLocalTime", kThrowing | kClock) == Kind::OddClock) {
            *time = {65535, 65535, 65535, 0, 65535, 60, 65535, 65535};
        }
    }

    int StartDocA(win::HDC dc, const win::DOCINFOA* info) override {
        int answer = -1;
        switch (draw("StartDocA", kFallible | kThrowing | kStartDoc)) {
            case Kind::World:
                answer = world.StartDocA(dc, info);
                break;
            case Kind::DocZero:
                answer = 0;
                break;
            case Kind::DocJobId:
                answer = rng_() % 2 ? INT_MAX : 7;
                break;
            default:  // a failure
                break;
        }
        if (answer > 0) open_documents_.insert(dc);
        return answer;
    }

    int StartPage(win::HDC dc) override {
        if (draw("StartPage", kFallible | kThrowing) == Kind::Fail) return -1;
        return world.StartPage(dc);
    }

    int EndPage(win::HDC dc) override {
        if (draw("EndPage", kFallible | kThrowing) == Kind::Fail) return -1;
        return world.EndPage(dc);
    }

    int AbortDoc(win::HDC dc) override {
        open_documents_.erase(dc);
        return release_answer("AbortDoc", world.AbortDoc(dc), -1);
    }

    int EndDoc(win::HDC dc) override {
        open_documents_.erase(dc);
        return release_answer("EndDoc", world.EndDoc(dc), -1);
    }

    win::HANDLE CreateFileA(const char* name, win::DWORD access, win::DWORD share,
                            win::DWORD disposition, win::DWORD attributes) override {
        ++file_calls;
        created.push_back(std::string(name ? name : "(null)") + " " + std::to_string(access) + " " +
                          std::to_string(share) + " " + std::to_string(disposition) + " " +
                          std::to_string(attributes));
        if (draw("CreateFileA", kFallible) == Kind::Fail) return win::kInvalidHandleValue;
        created_file = world.CreateFileA(name, access, share, disposition, attributes);
        if (created_file != win::kInvalidHandleValue) handed(created_file, "file", "CloseHandle");
        return created_file;
    }

    win::BOOL WriteFile(win::HANDLE file, const void* bytes, win::DWORD count,
                        win::DWORD* written) override {
        ++file_calls;
        writes.push_back({file, std::string(static_cast<const char*>(bytes), count)});
        const Kind kind = draw("WriteFile", kFallible | kWrite);
        if (kind == Kind::Fail) return *written = 0;
        if (kind == Kind::ShortWrite) {
            world.WriteFile(file, bytes, count / 2, written);
            return 1;
        }
        return world.WriteFile(file, bytes, count, written);
    }

    win::BOOL CloseHandle(win::HANDLE handle) override {
        ++file_calls;
        released(handle, "CloseHandle");
        return release_answer("CloseHandle", world.CloseHandle(handle));
    }

    win::HANDLE FindFirstFileA(const char* name, win::WIN32_FIND_DATAA* found) override {
        ++file_calls;
        if (draw("FindFirstFileA", kFallible) == Kind::Fail) return win::kInvalidHandleValue;
        const win::HANDLE search = world.FindFirstFileA(name, found);
        if (search == win::kInvalidHandleValue) return search;
        saw_entry(*found);
        return handed(search, "search", "FindClose");
    }

    win::BOOL FindNextFileA(win::HANDLE search, win::WIN32_FIND_DATAA* found) override {
        ++file_calls;
        const Kind kind = draw("FindNextFileA", kFallible | kFindNext);
        if (kind == Kind::Fail) return 0;
        if (kind == Kind::FoundEntry) {
            *found = {};
            found->dwFileAttributes = pick(rng_, kFoundAttributes);
            trace_.back() += " " + std::to_string(found->dwFileAttributes);
        } else if (!world.FindNextFileA(search, found)) {
            return 0;
        }
        saw_entry(*found);
        return 1;
    }

    win::BOOL FindClose(win::HANDLE search) override {
        ++file_calls;
        released(search, "FindClose");
        return release_answer("FindClose", world.FindClose(search));
    }

    win::BOOL DeleteFileA(const char* name) override {
        ++file_calls;
        deleted.push_back(name ? name : "(null)");
        if (draw("DeleteFileA", kFallible) == Kind::Fail) return 0;
        return world.DeleteFileA(name);
    }

private:
    static win::BOOL MIRDAL_WINAPI exported_GetDefaultPrinterA(char* buffer, win::DWORD* count) {
        return current_->default_printer(buffer, count);
    }

    win::BOOL default_printer(char* buffer, win::DWORD* count) {
        const Kind kind = draw("GetDefaultPrinterA", kFallible | kThrowing | kNameCount);
        if (kind == Kind::Fail) return 0;
        const win::BOOL answer = world_default_printer_(buffer, count);
        switch (kind) {
            case Kind::NameCount0:
                *count = 0;
                return 1;
            case Kind::NameCount1:
                *count = 1;
                return 1;
            case Kind::NameCount255:
                *count = 255;
                return 1;
            case Kind::NameCount256:
                *count = 256;
                return 1;
            case Kind::NameCountHuge:
                *count = 0xFFFFFFFF;
                return 1;
            default:
                return answer;
        }
    }

    // Draws this call's answer kind from the table: the world's own or one the call can take.
    Kind draw(const char* function, unsigned shapes) {
        ++calls_;
        unsigned total = world_weight_;
        for (const auto& answer : kAnswerKinds) {
            if (answer.shapes & shapes) total += answer.weight;
        }
        unsigned left = static_cast<unsigned>(rng_() % total);
        if (left < world_weight_) return Kind::World;
        left -= world_weight_;
        for (const auto& answer : kAnswerKinds) {
            if (!(answer.shapes & shapes)) continue;
            if (left < answer.weight) {
                trace_.push_back("#" + std::to_string(calls_) + " " + function + ": " +
                                 answer.name);
                if (answer.kind == Kind::Throw) {
                    ran_out = true;
                    throw std::bad_alloc();
                }
                return answer.kind;
            }
            left -= answer.weight;
        }
        return Kind::World;
    }

    win::DWORD resized(Kind kind, win::DWORD size) {
        switch (kind) {
            case Kind::SizeLarger:
                return size + 1 + static_cast<win::DWORD>(rng_() % 1024);
            case Kind::SizeSmaller:
                return size > 0 ? static_cast<win::DWORD>(rng_() % size) : 0;
            case Kind::SizeZero:
                return 0;
            case Kind::SizeHuge:
                return rng_() % 2 ? 0xFFFFFFFF : 0x80000000;
            default:
                return size;
        }
    }

    // A release call always reaches the world, so that the world's state stays true; only what it
    // answers is drawn.
    template <typename Answer>
    Answer release_answer(const char* function, Answer answer, Answer failure = 0) {
        return draw(function, kFallible) == Kind::Fail ? failure : answer;
    }

    template <typename Handle>
    Handle handed(Handle handle, const char* kind, const char* release) {
        if (handle) handles[handle] = {.kind = kind, .release = release, .releases = 0};
        return handle;
    }

    void released(const void* handle, const char* call) {
        const auto found = handles.find(handle);
        if (found == handles.end()) {
            problems.push_back(std::string(call) + " of a handle never handed out");
        } else if (std::strcmp(found->second.release, call) != 0) {
            problems.push_back(std::string(call) + " of a " + found->second.kind + " handle");
        } else if (++found->second.releases == 2) {
            problems.push_back(std::string(call) + " of a handle already given back");
        }
    }

    void saw_entry(const win::WIN32_FIND_DATAA& found) {
        constexpr win::DWORD kNotAFile =
            win::kFileAttributeDirectory | win::kFileAttributeHidden | win::kFileAttributeSystem;
        if (!(found.dwFileAttributes & kNotAFile)) found_plain_entry = true;
    }

    // As many records as fit with their names, one of them (drawn) with the pointer of `kind`.
    template <typename Record>
    win::DWORD plant(Kind kind, win::BYTE* buffer, win::DWORD size,
                     const std::vector<std::string>& names) {
        const auto fits = [&](std::size_t count) {
            std::size_t bytes = count * sizeof(Record);
            for (std::size_t i = 0; i < count; ++i) bytes += names[i].size() + 1;
            return bytes <= size;
        };
        std::size_t count = names.size();
        while (count > 0 && !fits(count)) --count;
        if (count == 0) return 0;
        Layout layout(buffer, size);
        const std::size_t floor = count * sizeof(Record);
        const std::size_t odd = rng_() % count;
        // Placed first, so that an unterminated one ends at the buffer's last byte.
        char* odd_text = layout.put(names[odd], floor, kind != Kind::TextUnterminated);
        for (std::size_t i = 0; i < count; ++i) {
            Record record{};
            record.pPrinterName =
                i == odd ? layout.pointer(kind, odd_text) : layout.put(names[i], floor);
            record.Attributes = win::kPrinterAttributeLocal;
            layout.record(i, record);
        }
        return static_cast<win::DWORD>(count);
    }

    // One printer's details with a port drawn from the table behind the pointer of `kind`; answers
    // the port as a reader that keeps inside the buffer gets it.
    std::string plant_details(Kind kind, win::BYTE* buffer, win::DWORD size) {
        const std::string port = pick(rng_, kPorts);
        Layout layout(buffer, size);
        constexpr std::size_t kFloor = sizeof(win::PRINTER_INFO_2A);
        char* placed = layout.put(port, kFloor, kind != Kind::TextUnterminated);
        win::PRINTER_INFO_2A details{};
        details.pPortName = layout.pointer(kind, placed);
        details.pPrinterName = layout.put("Planted", kFloor);
        details.pDriverName = layout.put("Planted Driver", kFloor);
        details.Attributes = win::kPrinterAttributeLocal;
        layout.record(0, details);
        const bool readable = kind == Kind::TextInside || kind == Kind::TextUnterminated;
        return readable && placed ? port : "";
    }

    // The world's driver writes its whole record; only what lies in the `room` bytes allocated
    // reaches the program's buffer, the header still claiming the whole.
    win::LONG world_settings(win::HANDLE printer, const char* device, win::DEVMODEA* out,
                             std::size_t room) {
        const win::LONG whole = world.DocumentPropertiesA(printer, device, nullptr, nullptr, 0);
        const std::size_t bytes = whole > 0 ? static_cast<std::size_t>(whole) : 0;
        std::vector<std::uint64_t> scratch((bytes + sizeof(win::DEVMODEA)) / 8 + 1);
        auto* record = reinterpret_cast<win::DEVMODEA*>(scratch.data());
        const win::LONG answer =
            world.DocumentPropertiesA(printer, device, record, record, win::kDmOutBuffer);
        if (answer > 0) std::memcpy(out, scratch.data(), std::min(bytes, room));
        return answer;
    }

    // A driver's record, landscape and three copies, whose header claims `size` + `extra` bytes;
    // only what lies in the `room` bytes allocated is written.
    void put_settings(win::DEVMODEA* out, std::size_t room, win::WORD size, win::WORD extra) {
        std::vector<std::byte> record(std::max<std::size_t>(sizeof(win::DEVMODEA), size + extra),
                                      std::byte{0xA5});
        win::DEVMODEA header{};
        std::memcpy(header.dmDeviceName, "Planted", 8);
        header.dmSpecVersion = 0x401;
        header.dmSize = size;
        header.dmDriverExtra = extra;
        header.dmFields = 0x1 | 0x100;  // orientation, copies
        header.dmOrientation = win::kDmOrientLandscape;
        header.dmCopies = 3;
        std::memcpy(record.data(), &header, sizeof header);
        std::memcpy(out, record.data(), std::min(room, record.size()));
    }

    // GDI reads the whole record its header claims. An overrun is reported here, with the seed,
    // rather than left to the sanitizer; a record not from allocate() is read whole anyway, for
    // the sanitizer to judge.
    bool read_settings_as_gdi_would(const win::DEVMODEA* settings) {
        const auto allocated = allocations_.find(settings);
        if (allocated != allocations_.end()) {
            if (allocated->second < sizeof(win::DEVMODEA)) {
                problems.push_back("ResetDCA got a settings buffer of " +
                                   std::to_string(allocated->second) + " bytes");
                return false;
            }
            const std::size_t claimed = settings->dmSize + settings->dmDriverExtra;
            if (settings->dmSize < sizeof(win::DEVMODEA) || claimed > allocated->second) {
                problems.push_back("ResetDCA got a record of dmSize " +
                                   std::to_string(settings->dmSize) + " + dmDriverExtra " +
                                   std::to_string(settings->dmDriverExtra) + " in " +
                                   std::to_string(allocated->second) + " bytes");
                return false;
            }
        }
        const auto* bytes = reinterpret_cast<const unsigned char*>(settings);
        for (std::size_t i = 0; i < std::size_t{settings->dmSize} + settings->dmDriverExtra; ++i) {
            settings_sum_ += bytes[i];
        }
        return true;
    }

    static inline RandomWindows* current_ = nullptr;

    std::uint32_t seed_;
    std::mt19937 rng_;
    std::string world_about_;
    unsigned world_weight_ = 0;
    int calls_ = 0;
    int versions_ = 0;
    std::vector<std::string> trace_;
    std::map<const void*, std::size_t> allocations_;
    std::map<const void*, std::size_t> listed_by_handle_;
    std::set<const void*> platform_objects_;
    std::set<win::HDC> open_documents_;
    win::GetDefaultPrinterA_t world_default_printer_ = nullptr;
    unsigned settings_sum_ = 0;  // what reading the settings record gave, so the reads are made
};

// ----- the checks after a run -----

// `value` right-justified in `width` bytes, or `width` asterisks when it does not fit.
std::string in_field(int value, std::size_t width) {
    const std::string digits = std::to_string(value);
    if (digits.size() > width) return std::string(width, '*');
    return std::string(width - digits.size(), ' ') + digits;
}

// A run as the entry point makes it, with what it wrote to the console. An exception let out of
// run() is caught here, while the console is still captured, and reported with the case.
struct Outcome {
    int status = -1;
    std::string out, err;
    std::string escaped;  // what run() let out, if anything
};

Outcome run_capturing(RandomWindows& windows) {
    Outcome outcome;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    try {
        outcome.status = run(windows);
    } catch (const std::exception& failure) {
        outcome.escaped = failure.what();
    } catch (...) {
        outcome.escaped = "an exception of no standard type";
    }
    outcome.out = testing::internal::GetCapturedStdout();
    outcome.err = testing::internal::GetCapturedStderr();
    return outcome;
}

std::vector<std::string> broken_invariants(const RandomWindows& w, const Outcome& outcome,
                                           const MarkerState& before) {
    std::vector<std::string> broken = w.problems;
    const auto expect = [&](bool holds, const std::string& what) {
        if (!holds) broken.push_back(what);
    };
    const int status = outcome.status;
    expect(outcome.escaped.empty(), "run() let out " + outcome.escaped);

    for (const auto& [handle, handed] : w.handles) {
        expect(handed.releases > 0, std::string("a ") + handed.kind + " handle never given back");
    }

    if (w.ran_out) {
        expect(status == 1, "status " + std::to_string(status) + " after memory ran out");
        expect(outcome.out.empty(), "standard output: " + outcome.out);
        const bool one_line = outcome.err.rfind("mirdal: ", 0) == 0 &&
                              std::count(outcome.err.begin(), outcome.err.end(), '\n') == 1 &&
                              outcome.err.back() == '\n';
        expect(one_line, "standard error not one \"mirdal: \" line: " + outcome.err);
        expect(w.file_calls == 0, "file calls after memory ran out");
        expect(marker_of(w.world) == before, "the marker file changed after memory ran out");
        return broken;
    }
    expect(status == 0, "status " + std::to_string(status) + " with memory to spare");
    expect(outcome.out.empty() && outcome.err.empty(),
           "console output: \"" + outcome.out + "\" \"" + outcome.err + "\"");

    // The verdict, from the values the program was given.
    expect(w.dc_asked, "no CreateDCA");
    expect(!w.dc_asked || w.versions_before_dc == 2 || w.versions_before_dc == 3,
           std::to_string(w.versions_before_dc) + " version queries before CreateDCA");
    const std::string default_name = w.versions_before_dc == 3 ? "" : w.dc_device;
    std::string port;
    if (!default_name.empty()) {
        for (const auto& entry : w.listing) {
            if (entry.read && entry.name == default_name) {
                port = entry.port;
                break;
            }
        }
    }
    const auto is = [&](std::size_t i, char upper) {
        return port[i] == upper || port[i] == upper - 'A' + 'a';
    };
    const bool parallel = port.size() >= 3 && is(0, 'L') && is(1, 'P') && is(2, 'T');
    const bool matrix = parallel && w.colours < 3 && w.width < 1000 && w.height < 2000;
    const std::string facts = "default \"" + default_name + "\" port \"" + port + "\" " +
                              std::to_string(w.width) + "x" + std::to_string(w.height) +
                              " colours " + std::to_string(w.colours);
    if (matrix) {
        const std::string create =
            kMarker + " " + std::to_string(win::kGenericRead | win::kGenericWrite) + " 0 " +
            std::to_string(win::kCreateAlways) + " " + std::to_string(win::kFileAttributeNormal);
        expect(w.created == std::vector<std::string>{create},
               "matrix (" + facts + ") but " + std::to_string(w.created.size()) +
                   " CreateFileA calls, not the one expected");
        const std::string content =
            "Largura:" + in_field(w.width, 5) + "\r\nAltura.:" + in_field(w.height, 5) +
            "\r\nCores..:" + in_field(w.colours, 3) + "\r\nPorta..: " + port;
        if (w.created_file != win::kInvalidHandleValue) {
            const bool content_then_eof =
                w.writes.size() == 2 && w.writes[0].file == w.created_file &&
                w.writes[0].bytes == content && w.writes[1].file == w.created_file &&
                w.writes[1].bytes == "\x1A";
            expect(content_then_eof, "matrix (" + facts +
                                         "): not the content then 0x1A; first write: \"" +
                                         (w.writes.empty() ? "(none)" : w.writes[0].bytes) + "\"");
        } else {
            expect(w.writes.empty(), "writes without a file");
        }
        expect(w.deleted.empty(), "matrix (" + facts + ") but the marker was deleted");
    } else {
        expect(w.created.empty(), "no matrix (" + facts + ") but CreateFileA");
        expect(w.writes.empty(), "no matrix but writes");
        const auto expected =
            w.found_plain_entry ? std::vector<std::string>{kMarker} : std::vector<std::string>{};
        expect(w.deleted == expected,
               "no matrix (" + facts + "): " + std::to_string(w.deleted.size()) +
                   " deletions, a plain entry found: " + (w.found_plain_entry ? "yes" : "no"));
    }
    return broken;
}

// A sanitizer, or an exception nothing catches, ends the process in the middle of a run, while
// standard error goes to gtest's capture file: the report would stay in that file, and nothing
// would name the case. So each sanitizer runtime loaded (GCC keeps UBSan's apart from ASan's), and
// std::terminate, is given a last word that copies the capture to the real standard error and adds
// the case's report. Without sanitizers there are no runtimes to find.
int real_stderr = -1;
std::terminate_handler earlier_terminate = nullptr;

void report_the_dying_case() {
    struct stat now, real;
    if (fstat(STDERR_FILENO, &now) == 0 && fstat(real_stderr, &real) == 0 &&
        (now.st_dev != real.st_dev || now.st_ino != real.st_ino)) {
        char chunk[4096];
        off_t at = 0;
        for (ssize_t got; (got = pread(STDERR_FILENO, chunk, sizeof chunk, at)) > 0; at += got) {
            if (write(real_stderr, chunk, static_cast<std::size_t>(got)) < 0) break;
        }
    }
    if (const RandomWindows* windows = RandomWindows::current()) {
        const std::string text = "random answers, dying in " + windows->report();
        if (write(real_stderr, text.data(), text.size()) < 0) return;
    }
}

void keep_deaths_visible() {
    if (real_stderr >= 0) return;
    real_stderr = dup(STDERR_FILENO);
    using SetDeathCallback = int (*)(void (*)());
    const auto give_last_word = [](void* runtime) {
        if (auto* set_callback = reinterpret_cast<SetDeathCallback>(
                dlsym(runtime, "__sanitizer_set_death_callback"))) {
            set_callback(report_the_dying_case);
        }
    };
    give_last_word(RTLD_DEFAULT);  // a null handle: the first runtime that has it
    if (void* ubsan = dlopen("libubsan.so.1", RTLD_NOLOAD | RTLD_LAZY)) give_last_word(ubsan);
    earlier_terminate = std::set_terminate([] {
        report_the_dying_case();
        dup2(real_stderr, STDERR_FILENO);  // for the run-time's own last words
        if (earlier_terminate) earlier_terminate();
        std::abort();
    });
}

TEST(RandomAnswers, WholeRunsKeepTheirInvariantsWhateverWindowsAnswers) {
    keep_deaths_visible();
    std::uint32_t first = kFirstSeed;
    std::uint32_t cases = kCases;
    if (const char* only = std::getenv("MIRDAL_RANDOM_SEED")) {
        first = static_cast<std::uint32_t>(std::strtoul(only, nullptr, 10));
        cases = 1;
    }
    int failing = 0;
    for (std::uint32_t seed = first; seed < first + cases; ++seed) {
        RandomWindows windows(seed);
        const MarkerState before = marker_of(windows.world);
        const Outcome outcome = run_capturing(windows);
        const auto broken = broken_invariants(windows, outcome, before);
        if (broken.empty() || ++failing > kReportedFailures) continue;
        std::string list;
        for (const auto& line : broken) list += "  " + line + "\n";
        ADD_FAILURE() << "broken:\n" << list << windows.report();
    }
    EXPECT_EQ(failing, 0) << "cases failing, of " << cases;
}

}  // namespace
}  // namespace mirdal
