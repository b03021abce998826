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
win::BOOL FakeWindows::OpenPrinterA(const char*, win::HANDLE*) { return 0; }
win::BOOL FakeWindows::GetPrinterA(win::HANDLE, win::DWORD, win::BYTE*, win::DWORD, win::DWORD*) {
    return 0;
}
win::BOOL FakeWindows::ClosePrinter(win::HANDLE) { return 0; }

}  // namespace mirdal::fake
