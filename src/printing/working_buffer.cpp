#include "printing/working_buffer.h"

#include <cstring>
#include <string>

namespace mirdal {

std::unique_ptr<std::byte[]> allocate_working_buffer(win::WindowsApi& api, std::size_t bytes,
                                                     const char* purpose) {
    auto buffer = api.allocate(bytes);
    if (!buffer) {
        throw OutOfMemory("out of memory: " + std::to_string(bytes) + " bytes for " + purpose);
    }
    // A call that reports success without filling the buffer then leaves zeros, not whatever the
    // memory held: null texts, no records, a settings record of size 0.
    std::memset(buffer.get(), 0, bytes);
    return buffer;
}

}  // namespace mirdal
