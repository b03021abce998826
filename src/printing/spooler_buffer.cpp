/*
 * Holds spooler output and checks every text pointer against the buffer's bounds before reading
 * through it.
 */
#include "printing/spooler_buffer.h"

#include <cstdint>

#include "printing/working_buffer.h"

namespace mirdal {

SpoolerBuffer::SpoolerBuffer(win::WindowsApi& api, win::DWORD size, const char* purpose)
    : bytes_(allocate_working_buffer(api, size, purpose)), size_(size) {}

std::size_t SpoolerBuffer::room_at(const char* pointer) const {
    const auto start = reinterpret_cast<std::uintptr_t>(bytes_.get());
    const auto at = reinterpret_cast<std::uintptr_t>(pointer);
    // A 100-byte buffer gives 10 for its start plus 90, and 0 for its start plus 100, which is its
    // end.
    if (pointer == nullptr || at < start || at - start >= size_) return 0;
    return size_ - (at - start);
}

std::string SpoolerBuffer::text(const char* pointer) const {
    const std::size_t room = room_at(pointer);
    if (room == 0) return {};
    const void* end = std::memchr(pointer, '\0', room);
    // Without a NUL in the room, the text runs to the buffer's last byte.
    return std::string(pointer, end ? static_cast<const char*>(end) - pointer : room);
}

bool SpoolerBuffer::holds_text(const char* pointer) const {
    const std::size_t room = room_at(pointer);
    return room > 0 && std::memchr(pointer, '\0', room) != nullptr;
}

}  // namespace mirdal
