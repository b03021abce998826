// The one seam between the program and Windows: exactly the calls the program makes, in the
// platform's own shapes. The Windows builds forward each one to the real call; the host tests put
// an in-memory Windows of their own behind it. Arguments the program always passes as null (no
// window, no security attributes, no template file, no overlapped record, no printer defaults) are
// left out here and supplied by the adapter.
#pragma once

#include <cstddef>
#include <memory>

#include "platform/records.h"

namespace mirdal::win {

class WindowsApi {
public:
    virtual ~WindowsApi() = default;

    // Every working buffer whose size the platform reports comes from here, so that running out of
    // memory has one place to happen. Null when the memory cannot be had.
    virtual std::unique_ptr<std::byte[]> allocate(std::size_t bytes) = 0;

    // Version and run-time loading.
    virtual BOOL GetVersionExA(OSVERSIONINFOA* info) = 0;
    virtual HMODULE LoadLibraryA(const char* file) = 0;
    virtual FARPROC GetProcAddress(HMODULE module, const char* name) = 0;
    virtual BOOL FreeLibrary(HMODULE module) = 0;
    virtual DWORD GetProfileStringA(const char* section, const char* key, const char* fallback,
                                    char* out, DWORD capacity) = 0;
    virtual int lstrlenA(const char* text) = 0;

    // Spooler.
    virtual BOOL EnumPrintersA(DWORD flags, const char* server, DWORD level, BYTE* buffer,
                               DWORD size, DWORD* needed, DWORD* returned) = 0;
    virtual BOOL OpenPrinterA(const char* name, HANDLE* printer) = 0;
    virtual BOOL GetPrinterA(HANDLE printer, DWORD level, BYTE* buffer, DWORD size,
                             DWORD* needed) = 0;
    virtual BOOL ClosePrinter(HANDLE printer) = 0;
    virtual LONG DocumentPropertiesA(HANDLE printer, const char* device, DEVMODEA* out,
                                     DEVMODEA* in, DWORD mode) = 0;

    // Device context.
    virtual HDC CreateDCA(const char* driver, const char* device, const char* port,
                          const DEVMODEA* settings) = 0;
    virtual HDC ResetDCA(HDC dc, const DEVMODEA* settings) = 0;
    virtual int SetMapMode(HDC dc, int mode) = 0;
    virtual int GetDeviceCaps(HDC dc, int index) = 0;
    virtual int MulDiv(int number, int numerator, int denominator) = 0;
    virtual HGDIOBJ CreateFontA(int height, int width, int escapement, int orientation, int weight,
                                DWORD italic, DWORD underline, DWORD strike_out, DWORD char_set,
                                DWORD out_precision, DWORD clip_precision, DWORD quality,
                                DWORD pitch_and_family, const char* face) = 0;
    virtual HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) = 0;
    virtual BOOL DeleteObject(HGDIOBJ object) = 0;
    virtual BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* metrics) = 0;
    virtual int GetTextFaceA(HDC dc, int count, char* face) = 0;
    virtual BOOL DeleteDC(HDC dc) = 0;

    // Print document.
    virtual DWORD GetModuleFileNameA(HMODULE module, char* path, DWORD capacity) = 0;
    virtual void GetLocalTime(SYSTEMTIME* time) = 0;
    virtual int StartDocA(HDC dc, const DOCINFOA* info) = 0;
    virtual int StartPage(HDC dc) = 0;
    virtual int EndPage(HDC dc) = 0;
    virtual int AbortDoc(HDC dc) = 0;
    virtual int EndDoc(HDC dc) = 0;

    // Files.
    virtual HANDLE CreateFileA(const char* name, DWORD access, DWORD share, DWORD disposition,
                               DWORD attributes) = 0;
    virtual BOOL WriteFile(HANDLE file, const void* bytes, DWORD count, DWORD* written) = 0;
    virtual BOOL CloseHandle(HANDLE handle) = 0;
    virtual HANDLE FindFirstFileA(const char* name, WIN32_FIND_DATAA* found) = 0;
    virtual BOOL FindNextFileA(HANDLE search, WIN32_FIND_DATAA* found) = 0;
    virtual BOOL FindClose(HANDLE search) = 0;
    virtual BOOL DeleteFileA(const char* name) = 0;
};

// The real Windows, for the Windows builds' entry point.
std::unique_ptr<WindowsApi> make_windows_api();

}  // namespace mirdal::win
