// Version, run-time loading, profile and spooler calls of the fake.
#include "fake/fake_windows.h"

namespace mirdal::fake {

win::BOOL FakeWindows::GetVersionExA(win::OSVERSIONINFOA*) { return 0; }
win::HMODULE FakeWindows::LoadLibraryA(const char*) { return nullptr; }
win::FARPROC FakeWindows::GetProcAddress(win::HMODULE, const char*) { return nullptr; }
win::BOOL FakeWindows::FreeLibrary(win::HMODULE) { return 0; }
win::DWORD FakeWindows::GetProfileStringA(const char*, const char*, const char*, char*,
                                          win::DWORD) {
    return 0;
}
int FakeWindows::lstrlenA(const char*) { return 0; }
win::BOOL FakeWindows::EnumPrintersA(win::DWORD, const char*, win::DWORD, win::BYTE*, win::DWORD,
                                     win::DWORD*, win::DWORD*) {
    return 0;
}
// Opens a handle of kind "printer" whose target is the printer's name, for a listed printer that
// opens.
win::BOOL FakeWindows::OpenPrinterA(const char* name, win::HANDLE* printer) {
    const std::string wanted = name ? name : "";
    if (record("OpenPrinterA", wanted)) return 0;
    for (const auto& listed : printers) {
        if (listed.name == wanted && listed.opens) {
            *printer = open_handle("printer", wanted);
            return 1;
        }
    }
    return 0;
}
win::BOOL FakeWindows::GetPrinterA(win::HANDLE, win::DWORD, win::BYTE*, win::DWORD, win::DWORD*) {
    return 0;
}
win::BOOL FakeWindows::ClosePrinter(win::HANDLE printer) {
    const std::string* name = handle_target(printer, "printer");
    if (record("ClosePrinter", name ? *name : "(not an open printer)") || !name) return 0;
    close_handle(printer);
    return 1;
}

}  // namespace mirdal::fake
