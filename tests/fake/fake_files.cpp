// File-system calls of the fake.
#include "fake/fake_windows.h"

namespace mirdal::fake {

win::HANDLE FakeWindows::CreateFileA(const char*, win::DWORD, win::DWORD, win::DWORD, win::DWORD) {
    return win::kInvalidHandleValue;
}
win::BOOL FakeWindows::WriteFile(win::HANDLE, const void*, win::DWORD, win::DWORD*) { return 0; }
win::BOOL FakeWindows::CloseHandle(win::HANDLE) { return 0; }
win::HANDLE FakeWindows::FindFirstFileA(const char*, win::WIN32_FIND_DATAA*) {
    return win::kInvalidHandleValue;
}
win::BOOL FakeWindows::FindNextFileA(win::HANDLE, win::WIN32_FIND_DATAA*) { return 0; }
win::BOOL FakeWindows::FindClose(win::HANDLE) { return 0; }
win::BOOL FakeWindows::DeleteFileA(const char*) { return 0; }

}  // namespace mirdal::fake
