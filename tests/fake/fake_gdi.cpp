// Device-context, font, document, module-path and clock calls of the fake.
#include "fake/fake_windows.h"

namespace mirdal::fake {

win::LONG FakeWindows::DocumentPropertiesA(win::HANDLE, const char*, win::DEVMODEA*, win::DEVMODEA*,
                                           win::DWORD) {
    return 0;
}
win::HDC FakeWindows::CreateDCA(const char*, const char*, const char*, const win::DEVMODEA*) {
    return nullptr;
}
win::HDC FakeWindows::ResetDCA(win::HDC, const win::DEVMODEA*) { return nullptr; }
int FakeWindows::SetMapMode(win::HDC, int) { return 0; }
int FakeWindows::GetDeviceCaps(win::HDC, int) { return 0; }
int FakeWindows::MulDiv(int, int, int) { return 0; }
win::HGDIOBJ FakeWindows::CreateFontA(int, int, int, int, int, win::DWORD, win::DWORD, win::DWORD,
                                      win::DWORD, win::DWORD, win::DWORD, win::DWORD, win::DWORD,
                                      const char*) {
    return nullptr;
}
win::HGDIOBJ FakeWindows::SelectObject(win::HDC, win::HGDIOBJ) { return nullptr; }
win::BOOL FakeWindows::DeleteObject(win::HGDIOBJ) { return 0; }
win::BOOL FakeWindows::GetTextMetricsA(win::HDC, win::TEXTMETRICA*) { return 0; }
int FakeWindows::GetTextFaceA(win::HDC, int, char*) { return 0; }
win::BOOL FakeWindows::DeleteDC(win::HDC) { return 0; }
win::DWORD FakeWindows::GetModuleFileNameA(win::HMODULE, char*, win::DWORD) { return 0; }
void FakeWindows::GetLocalTime(win::SYSTEMTIME*) {}
int FakeWindows::StartDocA(win::HDC, const win::DOCINFOA*) { return 0; }
int FakeWindows::StartPage(win::HDC) { return 0; }
int FakeWindows::EndPage(win::HDC) { return 0; }
int FakeWindows::AbortDoc(win::HDC) { return 0; }
int FakeWindows::EndDoc(win::HDC) { return 0; }

}  // namespace mirdal::fake
