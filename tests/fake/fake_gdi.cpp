// Device-context, font, document, module-path and clock calls of the fake.
//
// A device context is opened on a name in `devices` and starts with that device's own default
// orientation, one copy and the stock font selected. The stock font is a handle of kind "stock",
// which deleting leaves alone, as Windows does.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "fake/fake_windows.h"

namespace mirdal::fake {

// Per-handle state kept in dcs_. CreateDCA overwrites orientation and copies with the device's
// defaults, so the initialisers here only matter before that. document_open and page_open enforce
// the StartDocA, StartPage, EndPage, EndDoc nesting below.
struct FakeWindows::DcState {
    std::string device_name;
    Device device;
    short orientation = win::kDmOrientPortrait;
    short copies = 1;
    int map_mode = win::kMmText;
    void* selected = nullptr;
    bool document_open = false;
    bool page_open = false;
};

namespace {

// The dmFields bits the fake's settings record marks as filled. ResetDCA honours only the
// orientation and copies bits, so paper size and default source are reported but never change the
// device context.
constexpr win::DWORD kDmOrientation = 0x1;
constexpr win::DWORD kDmPaperSize = 0x2;
constexpr win::DWORD kDmCopies = 0x100;
constexpr win::DWORD kDmDefaultSource = 0x200;
constexpr win::WORD kDmSpecVersion = 0x401;
constexpr short kLetter = 1;
constexpr int kStartFailed = -1;  // SP_ERROR
const char* const kStock = "stock";
// Both the text written to the log and the sentinel SelectObject and DeleteObject compare against
// to refuse an unknown handle.
const char* const kNotAnObject = "(not an object)";

// A null pointer logs as null, while an empty text logs as a pair of quotes, so the two stay apart
// in the record.
std::string quoted(const char* text) { return text ? "\"" + std::string(text) + "\"" : "null"; }

// The log shows only whether a buffer was passed, never its address or contents.
std::string pointer(const void* p) { return p ? "buffer" : "null"; }

}  // namespace

// handle_target is checked first, so a closed handle or one of another kind gives null instead of
// reaching dcs_.at. Every caller below tests for null.
FakeWindows::DcState* FakeWindows::dc_state(win::HDC dc) {
    if (!handle_target(dc, "dc")) return nullptr;
    return dcs_.at(dc).get();
}

// Tries "font" before "stock". The returned text is both logged and used to decide whether the
// object is accepted.
std::string FakeWindows::object_kind(void* object) const {
    if (const std::string* face = handle_target(object, "font")) return "font " + *face;
    if (handle_target(object, "stock")) return kStock;
    return kNotAnObject;
}

// A true answer from record fails the call before any other check, so a test can make any call
// fail on demand. The same pattern runs through every call in this file.
win::LONG FakeWindows::DocumentPropertiesA(win::HANDLE printer, const char* device,
                                           win::DEVMODEA* out, win::DEVMODEA* in, win::DWORD mode) {
    const std::string* name = handle_target(printer, "printer");
    if (record("DocumentPropertiesA", (name ? *name : "(not an open printer)") + " " +
                                          quoted(device) + " out=" + pointer(out) +
                                          " in=" + pointer(in) + " mode=" + std::to_string(mode))) {
        return -1;
    }
    // The printer handle must name an entry in devices; a printer that only opens gets -1 here.
    if (!name || devices.count(*name) == 0) return -1;
    const Device& found = devices.at(*name);
    // Mode 0 answers only the size, whatever the buffers are. settings_size may be zero or
    // negative and is passed back unchanged.
    if (mode == 0) return found.settings_size;
    if (!(mode & win::kDmOutBuffer) || !out) return -1;
    // Reports success but leaves the caller's buffer exactly as it was.
    if (!found.fills_settings) return 1;

    // The record as the driver keeps it: public members, then its private part, as far as the
    // buffer the program sized from the mode 0 answer takes it.
    const std::size_t record_size = std::size_t{found.dm_size} + found.dm_driver_extra;
    // At least sizeof(DEVMODEA), so the memcpy of settings always fits. Bytes past the public
    // members stay zero and stand for the private part.
    std::vector<std::byte> whole(std::max(record_size, sizeof(win::DEVMODEA)));
    win::DEVMODEA settings{};
    std::strncpy(reinterpret_cast<char*>(settings.dmDeviceName), name->c_str(),
                 sizeof settings.dmDeviceName - 1);
    settings.dmSpecVersion = kDmSpecVersion;
    settings.dmSize = found.dm_size;
    settings.dmDriverExtra = found.dm_driver_extra;
    settings.dmFields = kDmOrientation | kDmPaperSize | kDmCopies | kDmDefaultSource;
    settings.dmOrientation = found.default_orientation;
    settings.dmPaperSize = kLetter;
    settings.dmCopies = found.default_copies;
    std::memcpy(whole.data(), &settings, sizeof settings);
    // Copies the smaller of the record and the size answered for mode 0. For example, dm_size 156
    // plus dm_driver_extra 100 is a 256-byte record; with settings_size 200, only 200 bytes reach
    // out. A negative settings_size copies nothing.
    std::memcpy(out, whole.data(),
                std::min(record_size, static_cast<std::size_t>(std::max(found.settings_size, 0))));
    return 1;  // IDOK
}

// Only the device name selects the device; driver, port and settings are merely logged. A null
// device is looked up as the empty name.
win::HDC FakeWindows::CreateDCA(const char* driver, const char* device, const char* port,
                                const win::DEVMODEA* settings) {
    if (record("CreateDCA", quoted(driver) + " " + quoted(device) + " " + quoted(port) + " " +
                                pointer(settings))) {
        return nullptr;
    }
    const std::string name = device ? device : "";
    if (devices.count(name) == 0) return nullptr;
    // Created once and shared by every device context, so all of them select the same stock
    // handle.
    if (!stock_font_) stock_font_ = open_handle("stock", "System");
    auto state = std::make_shared<DcState>();
    state->device_name = name;
    state->device = devices.at(name);
    state->orientation = state->device.default_orientation;
    state->copies = state->device.default_copies;
    state->selected = stock_font_;
    auto* dc = static_cast<win::HDC>(open_handle("dc", name));
    dcs_[dc] = std::move(state);
    return dc;
}

// Applies only the fields whose dmFields bits are set and answers the same dc. A missing dc or
// missing settings answers null.
win::HDC FakeWindows::ResetDCA(win::HDC dc, const win::DEVMODEA* settings) {
    DcState* state = dc_state(dc);
    std::string arguments = state ? state->device_name : "(not an open dc)";
    if (settings) {
        arguments += " orientation=" + std::to_string(settings->dmOrientation) +
                     " copies=" + std::to_string(settings->dmCopies);
    }
    if (record("ResetDCA", arguments) || !state || !settings) return nullptr;
    if (settings->dmFields & kDmOrientation) state->orientation = settings->dmOrientation;
    if (settings->dmFields & kDmCopies) state->copies = settings->dmCopies;
    return dc;
}

// Answers the previous mode, or 0 on failure.
int FakeWindows::SetMapMode(win::HDC dc, int mode) {
    DcState* state = dc_state(dc);
    if (record("SetMapMode", std::to_string(mode)) || !state) return 0;
    return std::exchange(state->map_mode, mode);
}

// In landscape, each x/y pair is swapped. A device of 2550 by 3300 with offsets 75 and 50 reports
// width 3300, height 2550 and offset x 50. Raster caps and colours never swap. Any other index
// answers 0.
int FakeWindows::GetDeviceCaps(win::HDC dc, int index) {
    DcState* state = dc_state(dc);
    if (record("GetDeviceCaps", std::to_string(index)) || !state) return 0;
    const Device& d = state->device;
    const bool landscape = state->orientation == win::kDmOrientLandscape;
    switch (index) {
        case win::kPhysicalWidth:
            return landscape ? d.physical_height : d.physical_width;
        case win::kPhysicalHeight:
            return landscape ? d.physical_width : d.physical_height;
        case win::kPhysicalOffsetX:
            return landscape ? d.offset_y : d.offset_x;
        case win::kPhysicalOffsetY:
            return landscape ? d.offset_x : d.offset_y;
        case win::kLogPixelsX:
            return landscape ? d.pixels_per_inch_y : d.pixels_per_inch_x;
        case win::kLogPixelsY:
            return landscape ? d.pixels_per_inch_x : d.pixels_per_inch_y;
        case win::kRasterCaps:
            return d.raster_caps;
        case win::kNumColors:
            return d.num_colors;
        default:
            return 0;
    }
}

// As Windows: rounded half away from zero; -1 for a zero denominator or a result beyond 32 bits.
int FakeWindows::MulDiv(int number, int numerator, int denominator) {
    // record's answer is ignored here, so MulDiv cannot be made to fail.
    record("MulDiv", std::to_string(number) + "," + std::to_string(numerator) + "," +
                         std::to_string(denominator));
    if (denominator == 0) return -1;
    const std::int64_t product = std::int64_t{number} * numerator;
    const std::int64_t divisor = std::llabs(denominator);
    // Rounds the magnitude, then restores the sign. For (7,1,2): (7+1)/2 is 4. For (-7,1,2): the
    // magnitude is 4 and the signs differ, giving -4.
    const std::int64_t magnitude = (std::llabs(product) + divisor / 2) / divisor;
    const std::int64_t result = (product < 0) != (denominator < 0) ? -magnitude : magnitude;
    if (result > INT32_MAX || result < INT32_MIN) return -1;
    return static_cast<int>(result);
}

// All thirteen numbers are logged in order, then the face. The handle's target is the face (empty
// for null), which object_kind reports as "font <face>".
win::HGDIOBJ FakeWindows::CreateFontA(int height, int width, int escapement, int orientation,
                                      int weight, win::DWORD italic, win::DWORD underline,
                                      win::DWORD strike_out, win::DWORD char_set,
                                      win::DWORD out_precision, win::DWORD clip_precision,
                                      win::DWORD quality, win::DWORD pitch_and_family,
                                      const char* face) {
    std::string arguments;
    for (const long long value :
         {static_cast<long long>(height), static_cast<long long>(width),
          static_cast<long long>(escapement), static_cast<long long>(orientation),
          static_cast<long long>(weight), static_cast<long long>(italic),
          static_cast<long long>(underline), static_cast<long long>(strike_out),
          static_cast<long long>(char_set), static_cast<long long>(out_precision),
          static_cast<long long>(clip_precision), static_cast<long long>(quality),
          static_cast<long long>(pitch_and_family)}) {
        arguments += std::to_string(value) + ",";
    }
    arguments += face ? face : "(null)";
    if (record("CreateFontA", arguments)) return nullptr;
    return static_cast<win::HGDIOBJ>(open_handle("font", face ? face : ""));
}

// Answers the previously selected object, so a caller can put it back. On refusal, the selection
// is left as it was.
win::HGDIOBJ FakeWindows::SelectObject(win::HDC dc, win::HGDIOBJ object) {
    DcState* state = dc_state(dc);
    const std::string kind = object_kind(object);
    if (record("SelectObject", kind) || !state || kind == kNotAnObject) return nullptr;
    return static_cast<win::HGDIOBJ>(std::exchange(state->selected, object));
}

// Like Windows, refuses a font still selected into a device context.
win::BOOL FakeWindows::DeleteObject(win::HGDIOBJ object) {
    const std::string kind = object_kind(object);
    if (record("DeleteObject", kind) || kind == kNotAnObject) return 0;
    if (kind == kStock) return 1;
    // Checks every open device context, not only one, before the font may be closed.
    const bool selected = std::any_of(
        dcs_.begin(), dcs_.end(), [&](const auto& dc) { return dc.second->selected == object; });
    if (selected) return 0;
    close_handle(object);
    return 1;
}

// The metrics come from the device and not from the selected font. Only height and average width
// are nonzero.
win::BOOL FakeWindows::GetTextMetricsA(win::HDC dc, win::TEXTMETRICA* metrics) {
    DcState* state = dc_state(dc);
    if (record("GetTextMetricsA", state ? state->device_name : "(not an open dc)") || !state) {
        return 0;
    }
    *metrics = {};
    metrics->tmHeight = state->device.text_height;
    metrics->tmAveCharWidth = state->device.text_ave_char_width;
    return 1;
}

// Copies at most count - 1 bytes of the face and a NUL; answers the bytes copied before the NUL.
int FakeWindows::GetTextFaceA(win::HDC dc, int count, char* face) {
    // With the stock font selected, the answer is the stock handle's target. With any created
    // font, it is the device's font_face, whatever face was asked for. Example: count 4 over
    // "Courier New" copies "Cou" and answers 3.
    DcState* state = dc_state(dc);
    if (record("GetTextFaceA", std::to_string(count)) || !state || count <= 0) return 0;
    const std::string* stock = handle_target(state->selected, "stock");
    const std::string& name = stock ? *stock : state->device.font_face;
    const std::size_t copied = std::min(name.size(), static_cast<std::size_t>(count - 1));
    std::memcpy(face, name.data(), copied);
    face[copied] = '\0';
    return static_cast<int>(copied);
}

// The fonts selected into the device context stay, as on Windows: they are the program's to delete.
win::BOOL FakeWindows::DeleteDC(win::HDC dc) {
    DcState* state = dc_state(dc);
    if (record("DeleteDC", state ? state->device_name : "(not an open dc)") || !state) return 0;
    close_handle(dc);
    dcs_.erase(dc);
    return 1;
}

// As Windows XP: a path that does not fit fills the whole capacity with no NUL, and the answer is
// the capacity.
win::DWORD FakeWindows::GetModuleFileNameA(win::HMODULE module, char* path, win::DWORD capacity) {
    // A 10-byte path with capacity 10 fills all 10 bytes with no NUL and answers 10. With capacity
    // 11, the NUL fits and the answer is still 10.
    if (record("GetModuleFileNameA", pointer(module) + "," + std::to_string(capacity))) return 0;
    const std::size_t copied = std::min<std::size_t>(module_path.size(), capacity);
    std::memcpy(path, module_path.data(), copied);
    if (copied < capacity) {
        path[copied] = '\0';
        return static_cast<win::DWORD>(copied);
    }
    return capacity;
}

// Each call takes the front entry and drops it only while others remain, so the last time repeats
// for every later call.
void FakeWindows::GetLocalTime(win::SYSTEMTIME* time) {
    record("GetLocalTime", "");
    *time = clock.front();
    if (clock.size() > 1) clock.pop_front();
}

// Refuses without info, with a wrong cbSize, or while a document is already open, answering the
// test-set refused_start_answer. On success, it logs the name and the orientation and copies in
// force, so a test can see what ResetDCA reached.
int FakeWindows::StartDocA(win::HDC dc, const win::DOCINFOA* info) {
    DcState* state = dc_state(dc);
    const std::string name = info && info->lpszDocName ? info->lpszDocName : "(null)";
    if (record("StartDocA", info ? "cbSize=" + std::to_string(info->cbSize) +
                                       " output=" + pointer(info->lpszOutput) +
                                       " datatype=" + pointer(info->lpszDatatype) +
                                       " fwType=" + std::to_string(info->fwType)
                                 : "(no information)") ||
        !state || !info || info->cbSize != static_cast<int>(sizeof(win::DOCINFOA)) ||
        state->document_open) {
        return refused_start_answer;
    }
    state->document_open = true;
    documents_started_.push_back(name);
    document_settings_.push_back("orientation=" + std::to_string(state->orientation) +
                                 " copies=" + std::to_string(state->copies));
    // Identifiers count from 1 in start order.
    return static_cast<int>(documents_started_.size());  // the job's identifier
}

// Pages do not nest and need an open document.
int FakeWindows::StartPage(win::HDC dc) {
    DcState* state = dc_state(dc);
    if (record("StartPage", "") || !state || !state->document_open || state->page_open) {
        return kStartFailed;
    }
    state->page_open = true;
    return 1;
}

int FakeWindows::EndPage(win::HDC dc) {
    DcState* state = dc_state(dc);
    if (record("EndPage", "") || !state || !state->page_open) return kStartFailed;
    state->page_open = false;
    return 1;
}

// Closes the document and any open page, counted apart from documents ended normally.
int FakeWindows::AbortDoc(win::HDC dc) {
    DcState* state = dc_state(dc);
    if (record("AbortDoc", "") || !state || !state->document_open) return kStartFailed;
    state->document_open = state->page_open = false;
    ++documents_aborted_;
    return 1;
}

int FakeWindows::EndDoc(win::HDC dc) {
    DcState* state = dc_state(dc);
    if (record("EndDoc", "") || !state || !state->document_open) return kStartFailed;
    state->document_open = state->page_open = false;
    ++documents_ended_;
    return 1;
}

}  // namespace mirdal::fake
