#include "files/file_operations.h"
#include "files/owned_handle.h"

#include <string>

namespace mirdal {
namespace {

constexpr char kEndOfFile = 0x1A;

// One WriteFile call for all of `bytes`; true when the platform took every one of them. (A text
// beyond the call's 32-bit count would be cut by the cast and so reported as not written whole.)
bool write_whole(win::WindowsApi& api, const FileHandle& file, const std::string& bytes) {
    win::DWORD written = 0;
    api.WriteFile(file.get(), bytes.data(), static_cast<win::DWORD>(bytes.size()), &written);
    return written == bytes.size();
}

}  // namespace

bool MEMOWRIT(win::WindowsApi& api, const std::string& name, const std::string& content) {
    // Share mode 0 keeps every other process out until the file is complete. WriteFile rather than
    // a C stream, so no text mode can change a byte.
    const FileHandle file(api, api.CreateFileA(name.c_str(), win::kGenericRead | win::kGenericWrite,
                                               0, win::kCreateAlways, win::kFileAttributeNormal));
    if (!file.is_open()) return false;
    const bool whole = write_whole(api, file, content);
    // Written even after a short write, right behind whatever bytes did go out; whether it lands
    // does not change the answer.
    write_whole(api, file, std::string(1, kEndOfFile));
    return whole;
}

}  // namespace mirdal
