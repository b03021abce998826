// The real Windows behind the seam: the only file that sees <windows.h>. Each call is forwarded as
// it is; the checks below make sure the program's own records and constants are the platform's.
#include <cstddef>
#include <new>
#include <type_traits>

#include "platform/records.h"
#include "platform/windows_api.h"

#include <windows.h>

namespace mirdal::win {
namespace {

// Size and alignment must match so that a pointer to our record can be reinterpreted as a pointer
// to the platform's and handed to the real call. A mismatch stops the build with the record's name
// in the message.
#define MIRDAL_SAME_LAYOUT(ours, theirs)                                                         \
    static_assert(sizeof(ours) == sizeof(theirs), #ours " differs in size from the platform's"); \
    static_assert(alignof(ours) == alignof(theirs), #ours " differs in alignment")
// Each field named must sit at the same offset and have the same size in both records. Used with
// the layout check, this catches a member that was reordered, dropped or given a different type.
#define MIRDAL_SAME_FIELD(ours, theirs, field)                                                   \
    static_assert(offsetof(ours, field) == offsetof(theirs, field), #ours "::" #field " moved"); \
    static_assert(sizeof(ours::field) == sizeof(theirs::field), #ours "::" #field " resized")

// These must be the same types, not just the same size. The adapter passes DWORD* and BYTE*
// straight to the platform, for example EnumPrintersA's needed and returned counts, and that
// compiles without a cast only when the types are identical.
static_assert(std::is_same_v<DWORD, ::DWORD>);
static_assert(std::is_same_v<LONG, ::LONG>);
static_assert(std::is_same_v<BOOL, ::BOOL>);
static_assert(std::is_same_v<WORD, ::WORD>);
static_assert(std::is_same_v<BYTE, ::BYTE>);

MIRDAL_SAME_LAYOUT(OSVERSIONINFOA, ::OSVERSIONINFOA);
// Five 4-byte DWORDs (20 bytes) plus the 128-byte version text gives 148.
static_assert(sizeof(OSVERSIONINFOA) == 148);
MIRDAL_SAME_FIELD(OSVERSIONINFOA, ::OSVERSIONINFOA, dwMajorVersion);
MIRDAL_SAME_FIELD(OSVERSIONINFOA, ::OSVERSIONINFOA, dwPlatformId);
MIRDAL_SAME_FIELD(OSVERSIONINFOA, ::OSVERSIONINFOA, szCSDVersion);

// Our DEVMODEA stops after dmDuplex; up to there it must be the platform's.
MIRDAL_SAME_FIELD(DEVMODEA, ::DEVMODEA, dmDeviceName);
// DEVMODEA is checked field by field, not with the layout macro, because our record is
// deliberately shorter than the platform's.
MIRDAL_SAME_FIELD(DEVMODEA, ::DEVMODEA, dmSize);
MIRDAL_SAME_FIELD(DEVMODEA, ::DEVMODEA, dmDriverExtra);
MIRDAL_SAME_FIELD(DEVMODEA, ::DEVMODEA, dmFields);
MIRDAL_SAME_FIELD(DEVMODEA, ::DEVMODEA, dmOrientation);
MIRDAL_SAME_FIELD(DEVMODEA, ::DEVMODEA, dmPaperSize);
MIRDAL_SAME_FIELD(DEVMODEA, ::DEVMODEA, dmCopies);
MIRDAL_SAME_FIELD(DEVMODEA, ::DEVMODEA, dmDefaultSource);
MIRDAL_SAME_FIELD(DEVMODEA, ::DEVMODEA, dmPrintQuality);
MIRDAL_SAME_FIELD(DEVMODEA, ::DEVMODEA, dmDuplex);
// Ours may be shorter but never longer. A buffer of the size the driver asked for therefore always
// covers every member we write, and equal alignment keeps the cast from misaligning it.
static_assert(sizeof(DEVMODEA) <= sizeof(::DEVMODEA));
static_assert(alignof(DEVMODEA) == alignof(::DEVMODEA));

// Checking AveragePPM, the last member, along with the size catches any member added or lost
// anywhere before it.
MIRDAL_SAME_LAYOUT(PRINTER_INFO_2A, ::PRINTER_INFO_2A);
MIRDAL_SAME_FIELD(PRINTER_INFO_2A, ::PRINTER_INFO_2A, pPrinterName);
MIRDAL_SAME_FIELD(PRINTER_INFO_2A, ::PRINTER_INFO_2A, pPortName);
MIRDAL_SAME_FIELD(PRINTER_INFO_2A, ::PRINTER_INFO_2A, pDriverName);
MIRDAL_SAME_FIELD(PRINTER_INFO_2A, ::PRINTER_INFO_2A, pDevMode);
MIRDAL_SAME_FIELD(PRINTER_INFO_2A, ::PRINTER_INFO_2A, pSecurityDescriptor);
MIRDAL_SAME_FIELD(PRINTER_INFO_2A, ::PRINTER_INFO_2A, Attributes);
MIRDAL_SAME_FIELD(PRINTER_INFO_2A, ::PRINTER_INFO_2A, AveragePPM);
// The level 4 and level 5 records come back from EnumPrintersA in the same buffer, so each needs
// its own check.
MIRDAL_SAME_LAYOUT(PRINTER_INFO_4A, ::PRINTER_INFO_4A);
MIRDAL_SAME_FIELD(PRINTER_INFO_4A, ::PRINTER_INFO_4A, pPrinterName);
MIRDAL_SAME_FIELD(PRINTER_INFO_4A, ::PRINTER_INFO_4A, Attributes);
MIRDAL_SAME_LAYOUT(PRINTER_INFO_5A, ::PRINTER_INFO_5A);
MIRDAL_SAME_FIELD(PRINTER_INFO_5A, ::PRINTER_INFO_5A, pPrinterName);
MIRDAL_SAME_FIELD(PRINTER_INFO_5A, ::PRINTER_INFO_5A, Attributes);
MIRDAL_SAME_FIELD(PRINTER_INFO_5A, ::PRINTER_INFO_5A, TransmissionRetryTimeout);

// Every member is checked: StartDocA reads this record straight from our memory.
MIRDAL_SAME_LAYOUT(DOCINFOA, ::DOCINFOA);
MIRDAL_SAME_FIELD(DOCINFOA, ::DOCINFOA, cbSize);
MIRDAL_SAME_FIELD(DOCINFOA, ::DOCINFOA, lpszDocName);
MIRDAL_SAME_FIELD(DOCINFOA, ::DOCINFOA, lpszOutput);
MIRDAL_SAME_FIELD(DOCINFOA, ::DOCINFOA, lpszDatatype);
MIRDAL_SAME_FIELD(DOCINFOA, ::DOCINFOA, fwType);
#if defined(__i386__)
static_assert(sizeof(DOCINFOA) == 20, "the 32-bit DOCINFOA is five 32-bit fields");
#endif

// GetLocalTime writes eight WORDs straight into our record.
MIRDAL_SAME_LAYOUT(SYSTEMTIME, ::SYSTEMTIME);
MIRDAL_SAME_FIELD(SYSTEMTIME, ::SYSTEMTIME, wYear);
MIRDAL_SAME_FIELD(SYSTEMTIME, ::SYSTEMTIME, wMonth);
MIRDAL_SAME_FIELD(SYSTEMTIME, ::SYSTEMTIME, wDay);
MIRDAL_SAME_FIELD(SYSTEMTIME, ::SYSTEMTIME, wHour);
MIRDAL_SAME_FIELD(SYSTEMTIME, ::SYSTEMTIME, wMinute);
MIRDAL_SAME_FIELD(SYSTEMTIME, ::SYSTEMTIME, wSecond);

// Checking the first, a middle and the last member, together with the size, pins down the whole
// record.
MIRDAL_SAME_LAYOUT(TEXTMETRICA, ::TEXTMETRICA);
MIRDAL_SAME_FIELD(TEXTMETRICA, ::TEXTMETRICA, tmHeight);
MIRDAL_SAME_FIELD(TEXTMETRICA, ::TEXTMETRICA, tmAveCharWidth);
MIRDAL_SAME_FIELD(TEXTMETRICA, ::TEXTMETRICA, tmCharSet);

// The find calls write straight into our record. dwFileAttributes is what the existence test
// reads, and cFileName is a fixed 260-byte field.
MIRDAL_SAME_LAYOUT(WIN32_FIND_DATAA, ::WIN32_FIND_DATAA);
MIRDAL_SAME_FIELD(WIN32_FIND_DATAA, ::WIN32_FIND_DATAA, dwFileAttributes);
MIRDAL_SAME_FIELD(WIN32_FIND_DATAA, ::WIN32_FIND_DATAA, cFileName);
MIRDAL_SAME_FIELD(WIN32_FIND_DATAA, ::WIN32_FIND_DATAA, cAlternateFileName);

// The platform defines these as macros, so ours are separate constants. Each must equal its macro
// so that passing ours means to the platform exactly what the macro would.
static_assert(kPrinterEnumDefault == PRINTER_ENUM_DEFAULT);
static_assert(kPrinterEnumLocal == PRINTER_ENUM_LOCAL);
static_assert(kPrinterEnumConnections == PRINTER_ENUM_CONNECTIONS);
static_assert(kPrinterAttributeNetwork == PRINTER_ATTRIBUTE_NETWORK);
static_assert(kPrinterAttributeLocal == PRINTER_ATTRIBUTE_LOCAL);
static_assert(kVerPlatformWin32Windows == VER_PLATFORM_WIN32_WINDOWS);
static_assert(kVerPlatformWin32Nt == VER_PLATFORM_WIN32_NT);
static_assert(kDmOutBuffer == DM_OUT_BUFFER);
static_assert(kDmOrientPortrait == DMORIENT_PORTRAIT);
static_assert(kDmOrientLandscape == DMORIENT_LANDSCAPE);
static_assert(kMmText == MM_TEXT);
static_assert(kNumColors == NUMCOLORS);
static_assert(kRasterCaps == RASTERCAPS);
static_assert(kLogPixelsX == LOGPIXELSX);
static_assert(kLogPixelsY == LOGPIXELSY);
static_assert(kPhysicalWidth == PHYSICALWIDTH);
static_assert(kPhysicalHeight == PHYSICALHEIGHT);
static_assert(kPhysicalOffsetX == PHYSICALOFFSETX);
static_assert(kPhysicalOffsetY == PHYSICALOFFSETY);
static_assert(kRcStretchDib == RC_STRETCHDIB);
static_assert(kFwNormal == FW_NORMAL);
static_assert(kOutDevicePrecis == OUT_DEVICE_PRECIS);
static_assert(kClipDefaultPrecis == CLIP_DEFAULT_PRECIS);
static_assert(kDraftQuality == DRAFT_QUALITY);
static_assert(kGenericRead == GENERIC_READ);
static_assert(kGenericWrite == GENERIC_WRITE);
static_assert(kCreateAlways == CREATE_ALWAYS);
static_assert(kFileAttributeReadonly == FILE_ATTRIBUTE_READONLY);
static_assert(kFileAttributeHidden == FILE_ATTRIBUTE_HIDDEN);
static_assert(kFileAttributeSystem == FILE_ATTRIBUTE_SYSTEM);
static_assert(kFileAttributeDirectory == FILE_ATTRIBUTE_DIRECTORY);
static_assert(kFileAttributeNormal == FILE_ATTRIBUTE_NORMAL);

// A wrong calling convention here would corrupt the stack on the 32-bit build only.
[[maybe_unused]] constexpr GetDefaultPrinterA_t kSpoolerDefaultPrinterType = &::GetDefaultPrinterA;
// With identical types, GetProcAddress's result is returned without a cast.
static_assert(std::is_same_v<FARPROC, ::FARPROC>);

// The reinterpretation is sound only because of the layout checks above. Theirs can be a const
// type, so const records stay const across the seam.
template <typename Theirs, typename Ours>
Theirs* to_platform(Ours* record) {
    return reinterpret_cast<Theirs*>(record);
}

::HDC to_platform(HDC dc) { return reinterpret_cast<::HDC>(dc); }
// Our handle types are distinct opaque pointer types. Each conversion reinterprets the same
// pointer value in one direction or the other and changes no bits.
HDC from_platform(::HDC dc) { return reinterpret_cast<HDC>(dc); }
::HGDIOBJ to_platform(HGDIOBJ object) { return reinterpret_cast<::HGDIOBJ>(object); }
HGDIOBJ from_platform(::HGDIOBJ object) { return reinterpret_cast<HGDIOBJ>(object); }
::HMODULE to_platform(HMODULE module) { return reinterpret_cast<::HMODULE>(module); }
HMODULE from_platform(::HMODULE module) { return reinterpret_cast<HMODULE>(module); }
// EnumPrintersA, OpenPrinterA and DocumentPropertiesA declare their name parameters as char*. This
// only changes the pointer's type so that the seam's const text can be passed.
char* writable(const char* text) { return const_cast<char*>(text); }

// Each override forwards exactly one call and fills in the null arguments that the interface
// leaves out. The adapter keeps no state of its own.
class WindowsAdapter final : public WindowsApi {
public:
    // The nothrow form yields null instead of throwing std::bad_alloc, which is the answer the
    // interface promises when memory runs out. The array form of unique_ptr frees the buffer with
    // delete[]. A request for zero bytes still returns a non-null pointer.
    std::unique_ptr<std::byte[]> allocate(std::size_t bytes) override {
        return std::unique_ptr<std::byte[]>(new (std::nothrow) std::byte[bytes]);
    }

    BOOL GetVersionExA(OSVERSIONINFOA* info) override {
        return ::GetVersionExA(to_platform<::OSVERSIONINFOA>(info));
    }
    HMODULE LoadLibraryA(const char* file) override { return from_platform(::LoadLibraryA(file)); }
    // The platform's FARPROC is the same type as ours, as checked above.
    FARPROC GetProcAddress(HMODULE module, const char* name) override {
        return ::GetProcAddress(to_platform(module), name);
    }
    BOOL FreeLibrary(HMODULE module) override { return ::FreeLibrary(to_platform(module)); }
    DWORD GetProfileStringA(const char* section, const char* key, const char* fallback, char* out,
                            DWORD capacity) override {
        return ::GetProfileStringA(section, key, fallback, out, capacity);
    }
    int lstrlenA(const char* text) override { return ::lstrlenA(text); }

    BOOL EnumPrintersA(DWORD flags, const char* server, DWORD level, BYTE* buffer, DWORD size,
                       DWORD* needed, DWORD* returned) override {
        // server may be null, and is passed through unchanged.
        return ::EnumPrintersA(flags, writable(server), level, buffer, size, needed, returned);
    }
    BOOL OpenPrinterA(const char* name, HANDLE* printer) override {
        // No printer defaults: the third argument is always null.
        return ::OpenPrinterA(writable(name), printer, nullptr);
    }
    BOOL GetPrinterA(HANDLE printer, DWORD level, BYTE* buffer, DWORD size,
                     DWORD* needed) override {
        return ::GetPrinterA(printer, level, buffer, size, needed);
    }
    BOOL ClosePrinter(HANDLE printer) override { return ::ClosePrinter(printer); }
    LONG DocumentPropertiesA(HANDLE printer, const char* device, DEVMODEA* out, DEVMODEA* in,
                             DWORD mode) override {
        // No window: the first argument is always null. out and in are reinterpreted like any
        // other record, so they must point into buffers the driver sized.
        return ::DocumentPropertiesA(nullptr, printer, writable(device),
                                     to_platform<::DEVMODEA>(out), to_platform<::DEVMODEA>(in),
                                     mode);
    }

    HDC CreateDCA(const char* driver, const char* device, const char* port,
                  const DEVMODEA* settings) override {
        // settings may be null, which is passed on as is. Only the pointer type changes.
        return from_platform(
            ::CreateDCA(driver, device, port, to_platform<const ::DEVMODEA>(settings)));
    }
    HDC ResetDCA(HDC dc, const DEVMODEA* settings) override {
        return from_platform(::ResetDCA(to_platform(dc), to_platform<const ::DEVMODEA>(settings)));
    }
    int SetMapMode(HDC dc, int mode) override { return ::SetMapMode(to_platform(dc), mode); }
    int GetDeviceCaps(HDC dc, int index) override {
        return ::GetDeviceCaps(to_platform(dc), index);
    }
    int MulDiv(int number, int numerator, int denominator) override {
        return ::MulDiv(number, numerator, denominator);
    }
    HGDIOBJ CreateFontA(int height, int width, int escapement, int orientation, int weight,
                        DWORD italic, DWORD underline, DWORD strike_out, DWORD char_set,
                        DWORD out_precision, DWORD clip_precision, DWORD quality,
                        DWORD pitch_and_family, const char* face) override {
        // CreateFontA returns a font handle. It is widened to the general object handle so that
        // fonts travel through SelectObject and DeleteObject as one type.
        return from_platform(static_cast<::HGDIOBJ>(::CreateFontA(
            height, width, escapement, orientation, weight, italic, underline, strike_out, char_set,
            out_precision, clip_precision, quality, pitch_and_family, face)));
    }
    HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) override {
        // The result is the object previously selected into the context, converted back to our
        // handle type.
        return from_platform(::SelectObject(to_platform(dc), to_platform(object)));
    }
    BOOL DeleteObject(HGDIOBJ object) override { return ::DeleteObject(to_platform(object)); }
    BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* metrics) override {
        return ::GetTextMetricsA(to_platform(dc), to_platform<::TEXTMETRICA>(metrics));
    }
    int GetTextFaceA(HDC dc, int count, char* face) override {
        return ::GetTextFaceA(to_platform(dc), count, face);
    }
    BOOL DeleteDC(HDC dc) override { return ::DeleteDC(to_platform(dc)); }

    DWORD GetModuleFileNameA(HMODULE module, char* path, DWORD capacity) override {
        return ::GetModuleFileNameA(to_platform(module), path, capacity);
    }
    void GetLocalTime(SYSTEMTIME* time) override {
        ::GetLocalTime(to_platform<::SYSTEMTIME>(time));
    }
    int StartDocA(HDC dc, const DOCINFOA* info) override {
        return ::StartDocA(to_platform(dc), to_platform<const ::DOCINFOA>(info));
    }
    int StartPage(HDC dc) override { return ::StartPage(to_platform(dc)); }
    int EndPage(HDC dc) override { return ::EndPage(to_platform(dc)); }
    int AbortDoc(HDC dc) override { return ::AbortDoc(to_platform(dc)); }
    int EndDoc(HDC dc) override { return ::EndDoc(to_platform(dc)); }

    HANDLE CreateFileA(const char* name, DWORD access, DWORD share, DWORD disposition,
                       DWORD attributes) override {
        // Null security attributes and a null template file, as the interface leaves them out.
        return ::CreateFileA(name, access, share, nullptr, disposition, attributes, nullptr);
    }
    BOOL WriteFile(HANDLE file, const void* bytes, DWORD count, DWORD* written) override {
        // With no overlapped record the write completes before the call returns, and `written`
        // holds the number of bytes actually taken.
        return ::WriteFile(file, bytes, count, written, nullptr);
    }
    BOOL CloseHandle(HANDLE handle) override { return ::CloseHandle(handle); }
    HANDLE FindFirstFileA(const char* name, WIN32_FIND_DATAA* found) override {
        // When nothing matches, the platform returns INVALID_HANDLE_VALUE, the same value
        // kInvalidHandleValue holds, so the owner sees the handle as not open.
        return ::FindFirstFileA(name, to_platform<::WIN32_FIND_DATAA>(found));
    }
    BOOL FindNextFileA(HANDLE search, WIN32_FIND_DATAA* found) override {
        return ::FindNextFileA(search, to_platform<::WIN32_FIND_DATAA>(found));
    }
    // Search handles are closed with FindClose rather than CloseHandle. SearchHandle and
    // FileHandle each pick the matching call.
    BOOL FindClose(HANDLE search) override { return ::FindClose(search); }
    BOOL DeleteFileA(const char* name) override { return ::DeleteFileA(name); }
};

}  // namespace

// Each call builds a separate adapter, and the caller owns it for as long as it uses the seam.
std::unique_ptr<WindowsApi> make_windows_api() { return std::make_unique<WindowsAdapter>(); }

}  // namespace mirdal::win
