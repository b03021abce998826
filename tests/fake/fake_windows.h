// An in-memory Windows for the host tests. It keeps a print system, a device world, the process
// facts and a file system, records every call in order, and can be told to fail any single call or
// working-buffer allocation.
//
// The calls are implemented per area: fake_windows.cpp (log, failures, allocation),
// fake_spooler.cpp (version, library loading, profile, spooler), fake_gdi.cpp (device contexts,
// fonts, documents, module path, clock) and fake_files.cpp (files).
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/windows_api.h"

namespace mirdal::fake {

// One call as the fake saw it: the function's name and its arguments rendered as text.
struct Call {
    std::string function;
    std::string arguments;
};

// A printer as the spooler knows it.
struct Printer {
    std::string name;
    std::string port = "LPT1:";
    std::string driver = "Fake Matrix Driver";
    win::DWORD attributes = win::kPrinterAttributeLocal;
    bool opens = true;                // OpenPrinterA succeeds for it
    bool details_sized_zero = false;  // GetPrinterA level 2 reports a needed size of 0
    bool details_read_fails = false;  // the second GetPrinterA level 2 call fails
    bool null_port = false;           // pPortName left null by a successful detail read
    bool null_driver = false;         // pDriverName left null
};

// What a device context opened on a printer name reports.
struct Device {
    int physical_width = 850;  // in portrait
    int physical_height = 1100;
    int offset_x = 10;
    int offset_y = 20;
    int pixels_per_inch_x = 72;
    int pixels_per_inch_y = 72;
    int raster_caps = win::kRcStretchDib;
    int num_colors = 2;
    short default_orientation = win::kDmOrientPortrait;  // the driver's own defaults
    short default_copies = 1;
    // DocumentPropertiesA mode 0: public members plus a private part.
    win::LONG settings_size = 220;
    // The record the driver then writes says it is dm_size + dm_driver_extra bytes long. It writes
    // no more of it than settings_size (the program allocates what mode 0 answered), so a record
    // that claims more stands for a driver whose size answer was short.
    win::WORD dm_size = 156;
    win::WORD dm_driver_extra = 64;
    bool fills_settings = true;  // false: mode DM_OUT_BUFFER answers IDOK and writes nothing
    std::string font_face = "Courier New";  // the face GetTextFaceA reports once a font is selected
    win::LONG text_height = 12;
    win::LONG text_ave_char_width = 7;
};

// A directory entry of the fake file system.
struct FileEntry {
    std::string bytes;
    win::DWORD attributes = win::kFileAttributeNormal;
    bool held_open_elsewhere = false;  // another process has it open with no sharing
};

class FakeWindows final : public win::WindowsApi {
public:
    FakeWindows();
    ~FakeWindows() override;

    // ----- what the world holds; tests set these up -----

    // Version record answered by GetVersionExA; NT 5.1 unless a test says otherwise.
    win::OSVERSIONINFOA version{};
    void set_version(win::DWORD platform_id, win::DWORD major, win::DWORD minor = 0);

    bool winspool_loads = true;                // LoadLibraryA("winspool.drv") gives a module
    bool winspool_has_default_printer = true;  // that module exports "GetDefaultPrinterA"

    std::vector<Printer> printers;  // in enumeration order
    std::string default_printer;    // what GetDefaultPrinterA and PRINTER_ENUM_DEFAULT answer
    // When set, the count a successful GetDefaultPrinterA leaves, whatever the name's length: a
    // platform that misreports it.
    std::optional<win::DWORD> default_printer_count;
    // The user profile, by section then key (GetProfileStringA).
    std::map<std::string, std::map<std::string, std::string>> profile;

    std::map<std::string, Device> devices;  // printer name -> device; absent: CreateDCA fails

    std::string module_path = "C:\\TOOLS\\MIRDAL.EXE";
    // Successive GetLocalTime answers; the last one repeats once the others are used up.
    std::deque<win::SYSTEMTIME> clock;

    std::map<std::string, FileEntry> files;  // by the exact name the program passes
    // Entries a search for a name finds after the one in `files` (as a short-name alias would), in
    // the order FindNextFileA gives them. Only searches see them.
    std::map<std::string, std::vector<FileEntry>> further_matches;
    // What fresh working memory holds before the program writes to it, as an earlier user of that
    // memory left it (repeated to the size asked for); empty: nothing in particular.
    std::vector<std::byte> stale_memory;
    // How many more content bytes the disk takes before it is full; negative: no limit.
    long disk_space = -1;

    // What a refused StartDocA answers: SP_ERROR, or 0 as some drivers do.
    int refused_start_answer = -1;
    // Called after EnumPrintersA or GetPrinterA has filled a buffer and is about to answer
    // success, with the level, the buffer, its size and the record count (null for GetPrinterA):
    // lets a test make the spooler lie about what it wrote.
    std::function<void(win::DWORD level, win::BYTE* buffer, win::DWORD size, win::DWORD* returned)>
        tamper_with_spooler_answer;

    // ----- what happened; tests read these -----

    const std::vector<Call>& calls() const { return calls_; }
    std::vector<std::string> call_names() const;  // functions in call order
    int count(const std::string& function) const;
    std::vector<Call> calls_of(const std::string& function) const;

    // Open handles the program has not given back yet, by kind ("printer", "dc", "font",
    // "library", "file", "search").
    int open_handles(const std::string& kind) const;
    std::vector<std::string> documents_started() const { return documents_started_; }
    // For each document started, the settings its device context had then, as
    // "orientation=N copies=M".
    std::vector<std::string> document_settings() const { return document_settings_; }
    int documents_aborted() const { return documents_aborted_; }
    int documents_ended() const { return documents_ended_; }

    // ----- faults -----

    // Make the n-th call (1-based) of `function` fail with that call's own failure answer.
    void fail(const std::string& function, int occurrence = 1);
    // Make every call of `function` fail.
    void fail_always(const std::string& function);
    // Refuse the n-th working-buffer allocation (1-based).
    void refuse_allocation(int occurrence = 1);
    // Make the n-th call of `function` throw std::bad_alloc, as a text or list growing inside the
    // program would when memory runs out there.
    void run_out_of_memory_in(const std::string& function, int occurrence = 1);

    // ----- the seam -----

    std::unique_ptr<std::byte[]> allocate(std::size_t bytes) override;

    win::BOOL GetVersionExA(win::OSVERSIONINFOA* info) override;
    win::HMODULE LoadLibraryA(const char* file) override;
    win::FARPROC GetProcAddress(win::HMODULE module, const char* name) override;
    win::BOOL FreeLibrary(win::HMODULE module) override;
    win::DWORD GetProfileStringA(const char* section, const char* key, const char* fallback,
                                 char* out, win::DWORD capacity) override;
    int lstrlenA(const char* text) override;

    win::BOOL EnumPrintersA(win::DWORD flags, const char* server, win::DWORD level,
                            win::BYTE* buffer, win::DWORD size, win::DWORD* needed,
                            win::DWORD* returned) override;
    win::BOOL OpenPrinterA(const char* name, win::HANDLE* printer) override;
    win::BOOL GetPrinterA(win::HANDLE printer, win::DWORD level, win::BYTE* buffer, win::DWORD size,
                          win::DWORD* needed) override;
    win::BOOL ClosePrinter(win::HANDLE printer) override;
    win::LONG DocumentPropertiesA(win::HANDLE printer, const char* device, win::DEVMODEA* out,
                                  win::DEVMODEA* in, win::DWORD mode) override;

    win::HDC CreateDCA(const char* driver, const char* device, const char* port,
                       const win::DEVMODEA* settings) override;
    win::HDC ResetDCA(win::HDC dc, const win::DEVMODEA* settings) override;
    int SetMapMode(win::HDC dc, int mode) override;
    int GetDeviceCaps(win::HDC dc, int index) override;
    int MulDiv(int number, int numerator, int denominator) override;
    win::HGDIOBJ CreateFontA(int height, int width, int escapement, int orientation, int weight,
                             win::DWORD italic, win::DWORD underline, win::DWORD strike_out,
                             win::DWORD char_set, win::DWORD out_precision,
                             win::DWORD clip_precision, win::DWORD quality,
                             win::DWORD pitch_and_family, const char* face) override;
    win::HGDIOBJ SelectObject(win::HDC dc, win::HGDIOBJ object) override;
    win::BOOL DeleteObject(win::HGDIOBJ object) override;
    win::BOOL GetTextMetricsA(win::HDC dc, win::TEXTMETRICA* metrics) override;
    int GetTextFaceA(win::HDC dc, int count, char* face) override;
    win::BOOL DeleteDC(win::HDC dc) override;

    win::DWORD GetModuleFileNameA(win::HMODULE module, char* path, win::DWORD capacity) override;
    void GetLocalTime(win::SYSTEMTIME* time) override;
    int StartDocA(win::HDC dc, const win::DOCINFOA* info) override;
    int StartPage(win::HDC dc) override;
    int EndPage(win::HDC dc) override;
    int AbortDoc(win::HDC dc) override;
    int EndDoc(win::HDC dc) override;

    win::HANDLE CreateFileA(const char* name, win::DWORD access, win::DWORD share,
                            win::DWORD disposition, win::DWORD attributes) override;
    win::BOOL WriteFile(win::HANDLE file, const void* bytes, win::DWORD count,
                        win::DWORD* written) override;
    win::BOOL CloseHandle(win::HANDLE handle) override;
    win::HANDLE FindFirstFileA(const char* name, win::WIN32_FIND_DATAA* found) override;
    win::BOOL FindNextFileA(win::HANDLE search, win::WIN32_FIND_DATAA* found) override;
    win::BOOL FindClose(win::HANDLE search) override;
    win::BOOL DeleteFileA(const char* name) override;

    // The fake whose calls the exported "GetDefaultPrinterA" reaches (one at a time).
    static FakeWindows* current();

private:
    // What GetProcAddress gives for "winspool.drv"'s "GetDefaultPrinterA": it answers for
    // current().
    static win::BOOL MIRDAL_WINAPI exported_GetDefaultPrinterA(char* buffer, win::DWORD* count);

    // Records the call and tells whether it is to fail.
    bool record(const std::string& function, const std::string& arguments);

    // A new handle of the given kind, unique across the fake's life.
    void* open_handle(const std::string& kind, std::string what = {});
    // The handle's entry, or null when it is not open as that kind.
    const std::string* handle_target(void* handle, const std::string& kind) const;
    void close_handle(void* handle);

    std::vector<Call> calls_;
    std::map<std::string, int> call_counts_;
    std::map<std::string, std::set<int>> failures_;
    std::set<std::string> always_failing_;
    int allocations_ = 0;
    std::set<int> refused_allocations_;
    std::map<std::string, std::set<int>> out_of_memory_in_;

    struct OpenHandle {
        std::string kind;
        std::string target;  // printer name, file name, ...
    };
    std::map<void*, OpenHandle> handles_;
    std::size_t next_handle_ = 0x1000;

    std::vector<std::string> documents_started_;
    std::vector<std::string> document_settings_;
    int documents_aborted_ = 0;
    int documents_ended_ = 0;

    // Per area, filled in by that area's file.
    struct DcState;
    std::map<void*, std::shared_ptr<DcState>> dcs_;
    void* stock_font_ = nullptr;     // what a new device context has selected; never deleted
    DcState* dc_state(win::HDC dc);  // null unless dc is an open device context
    // "font <face>", "stock" or "(not an object)", as the GDI calls log it.
    std::string object_kind(void* object) const;
    struct SearchState;
    std::map<void*, std::shared_ptr<SearchState>> searches_;
    struct WriteState;
    std::map<void*, std::shared_ptr<WriteState>> writes_;
};

}  // namespace mirdal::fake
