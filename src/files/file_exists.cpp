/*
 * Tests for a plain file by starting a platform search on the name and stepping through the
 * matches until one is neither a directory, hidden nor a system file. The search handle is closed
 * when the function returns.
 */
#include "files/file_operations.h"
#include "files/owned_handle.h"

namespace mirdal {
namespace {

bool counts_as_file(win::DWORD attributes) {
    constexpr win::DWORD kPassedOver =
        win::kFileAttributeDirectory | win::kFileAttributeHidden | win::kFileAttributeSystem;
    return (attributes & kPassedOver) == 0;
}

}  // namespace

bool FILE(win::WindowsApi& api, const std::string& name) {
    win::WIN32_FIND_DATAA entry{};
    const SearchHandle search(api, api.FindFirstFileA(name.c_str(), &entry));
    if (!search.is_open()) return false;
    // A wildcard name can match several entries, and the first one that qualifies ends the loop.
    // Running out of entries means no.
    while (!counts_as_file(entry.dwFileAttributes)) {
        if (!api.FindNextFileA(search.get(), &entry)) return false;
    }
    return true;
}

}  // namespace mirdal
