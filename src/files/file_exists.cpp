#include "files/file_operations.h"

namespace mirdal {
namespace {

// Owns a directory search from FindFirstFileA to FindClose.
class Search {
public:
    Search(win::WindowsApi& api, win::HANDLE handle) : api_(api), handle_(handle) {}
    Search(const Search&) = delete;
    Search& operator=(const Search&) = delete;
    ~Search() {
        if (is_open()) api_.FindClose(handle_);
    }

    bool is_open() const { return handle_ != win::kInvalidHandleValue; }
    win::HANDLE get() const { return handle_; }

private:
    win::WindowsApi& api_;
    win::HANDLE handle_;
};

bool counts_as_file(win::DWORD attributes) {
    constexpr win::DWORD kPassedOver =
        win::kFileAttributeDirectory | win::kFileAttributeHidden | win::kFileAttributeSystem;
    return (attributes & kPassedOver) == 0;
}

}  // namespace

bool FILE(win::WindowsApi& api, const std::string& name) {
    win::WIN32_FIND_DATAA entry{};
    const Search search(api, api.FindFirstFileA(name.c_str(), &entry));
    if (!search.is_open()) return false;
    while (!counts_as_file(entry.dwFileAttributes)) {
        if (!api.FindNextFileA(search.get(), &entry)) return false;
    }
    return true;
}

}  // namespace mirdal
