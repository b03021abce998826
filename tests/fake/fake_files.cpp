// File-system calls of the fake. Creation models CREATE_ALWAYS only, with the refusals Windows
// makes for it; writes go to the end of the file, as the sequential writes after a creation do.
#include "fake/fake_windows.h"

#include <algorithm>
#include <cstddef>
#include <string>

namespace mirdal::fake {

struct FakeWindows::WriteState {
    bool writable;
};

struct FakeWindows::SearchState {
    std::vector<FileEntry> matches;
    std::size_t next = 1;  // FindFirstFileA has answered with the first
};

namespace {

std::string text(const char* bytes) { return bytes ? bytes : "(null)"; }

std::string hex(win::DWORD value) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string digits;
    do {
        digits.insert(digits.begin(), kDigits[value % 16]);
        value /= 16;
    } while (value != 0);
    return "0x" + digits;
}

bool has_any(win::DWORD attributes, win::DWORD flags) { return (attributes & flags) != 0; }

// Windows refuses CREATE_ALWAYS over a directory (access denied), over a file another process
// holds open (sharing violation), over a hidden or system file unless the caller asks for those
// attributes again, and over a read-only file when the caller wants to write.
bool refuses_replacing(const FileEntry& existing, win::DWORD access, win::DWORD attributes) {
    if (has_any(existing.attributes, win::kFileAttributeDirectory)) return true;
    if (existing.held_open_elsewhere) return true;
    const win::DWORD must_keep =
        existing.attributes & (win::kFileAttributeHidden | win::kFileAttributeSystem);
    if ((must_keep & ~attributes) != 0) return true;
    return has_any(existing.attributes, win::kFileAttributeReadonly) &&
           has_any(access, win::kGenericWrite);
}

void describe(const FileEntry& entry, win::WIN32_FIND_DATAA* found) {
    *found = {};
    found->dwFileAttributes = entry.attributes;
    found->nFileSizeLow = static_cast<win::DWORD>(entry.bytes.size());
}

}  // namespace

// A handle of kind "file" whose target is the name; the entry is created, or cut to length 0, with
// the attributes asked for.
win::HANDLE FakeWindows::CreateFileA(const char* name, win::DWORD access, win::DWORD share,
                                     win::DWORD disposition, win::DWORD attributes) {
    const std::string wanted = text(name);
    if (record("CreateFileA", wanted + ", access " + hex(access) + ", share " + hex(share) +
                                  ", disposition " + std::to_string(disposition) + ", attributes " +
                                  hex(attributes)) ||
        !name || disposition != win::kCreateAlways) {
        return win::kInvalidHandleValue;
    }
    const auto existing = files.find(wanted);
    if (existing != files.end() && refuses_replacing(existing->second, access, attributes)) {
        return win::kInvalidHandleValue;
    }
    files[wanted] = FileEntry{"", attributes};
    void* handle = open_handle("file", wanted);
    writes_[handle] = std::make_shared<WriteState>(WriteState{has_any(access, win::kGenericWrite)});
    return handle;
}

// Takes as many bytes as `disk_space` allows; a full disk fails the call after the bytes that fit.
win::BOOL FakeWindows::WriteFile(win::HANDLE file, const void* bytes, win::DWORD count,
                                 win::DWORD* written) {
    const std::string* name = handle_target(file, "file");
    *written = 0;
    if (record("WriteFile",
               (name ? *name : "(not an open file)") + ", " + std::to_string(count) + " bytes") ||
        !name || !writes_.at(file)->writable) {
        return 0;
    }
    std::size_t taken = count;
    if (disk_space >= 0) {
        taken = std::min(taken, static_cast<std::size_t>(disk_space));
        disk_space -= static_cast<long>(taken);
    }
    files[*name].bytes.append(static_cast<const char*>(bytes), taken);
    *written = static_cast<win::DWORD>(taken);
    return taken == count;
}

win::BOOL FakeWindows::CloseHandle(win::HANDLE handle) {
    const std::string* name = handle_target(handle, "file");
    if (record("CloseHandle", name ? *name : "(not an open file)") || !name) return 0;
    writes_.erase(handle);
    close_handle(handle);
    return 1;
}

// The entry of that name in `files`, then its `further_matches`; a handle of kind "search".
win::HANDLE FakeWindows::FindFirstFileA(const char* name, win::WIN32_FIND_DATAA* found) {
    const std::string wanted = text(name);
    if (record("FindFirstFileA", wanted) || !name) return win::kInvalidHandleValue;
    std::vector<FileEntry> matches;
    if (const auto entry = files.find(wanted); entry != files.end()) {
        matches.push_back(entry->second);
    }
    if (const auto more = further_matches.find(wanted); more != further_matches.end()) {
        matches.insert(matches.end(), more->second.begin(), more->second.end());
    }
    if (matches.empty()) return win::kInvalidHandleValue;
    describe(matches.front(), found);
    void* handle = open_handle("search", wanted);
    searches_[handle] = std::make_shared<SearchState>(SearchState{std::move(matches)});
    return handle;
}

win::BOOL FakeWindows::FindNextFileA(win::HANDLE search, win::WIN32_FIND_DATAA* found) {
    const std::string* name = handle_target(search, "search");
    if (record("FindNextFileA", name ? *name : "(not an open search)") || !name) return 0;
    SearchState& state = *searches_.at(search);
    if (state.next >= state.matches.size()) return 0;
    describe(state.matches[state.next++], found);
    return 1;
}

win::BOOL FakeWindows::FindClose(win::HANDLE search) {
    const std::string* name = handle_target(search, "search");
    if (record("FindClose", name ? *name : "(not an open search)") || !name) return 0;
    searches_.erase(search);
    close_handle(search);
    return 1;
}

// Refused for a missing entry, a directory, a read-only file and a file held open elsewhere;
// hidden and system files go like any other.
win::BOOL FakeWindows::DeleteFileA(const char* name) {
    const std::string wanted = text(name);
    if (record("DeleteFileA", wanted) || !name) return 0;
    const auto entry = files.find(wanted);
    if (entry == files.end() || entry->second.held_open_elsewhere ||
        has_any(entry->second.attributes,
                win::kFileAttributeDirectory | win::kFileAttributeReadonly)) {
        return 0;
    }
    files.erase(entry);
    return 1;
}

}  // namespace mirdal::fake
