#include "printing/working_buffer.h"

#include <string>

namespace mirdal {

std::unique_ptr<std::byte[]> allocate_working_buffer(win::WindowsApi& api, std::size_t bytes,
                                                     const char* purpose) {
    auto buffer = api.allocate(bytes);
    if (!buffer) {
        throw OutOfMemory("out of memory: " + std::to_string(bytes) + " bytes for " + purpose);
    }
    return buffer;
}

}  // namespace mirdal
