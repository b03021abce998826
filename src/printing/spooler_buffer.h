// A working buffer of the size the spooler asked for, which the spooler fills with records and the
// texts they point to. Records and texts are read out of it by copy and only within its bounds,
// whatever the spooler left in it.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>

#include "platform/windows_api.h"

namespace mirdal {

class SpoolerBuffer {
public:
    // Ends the run when the memory cannot be had (see working_buffer.h); `purpose` names the
    // buffer in that report.
    SpoolerBuffer(win::WindowsApi& api, win::DWORD size, const char* purpose);

    win::BYTE* data() { return reinterpret_cast<win::BYTE*>(bytes_.get()); }
    win::DWORD size() const { return size_; }

    // How many of the `count` records the spooler reported lie whole in the buffer.
    template <typename Record>
    std::size_t whole_records(win::DWORD count) const {
        const std::size_t room = size_ / sizeof(Record);
        return count < room ? count : room;
    }

    // The record at `index`, which must be below whole_records().
    template <typename Record>
    Record record(std::size_t index) const {
        Record copy;
        std::memcpy(&copy, bytes_.get() + index * sizeof(Record), sizeof(Record));
        return copy;
    }

    // The text a record points to, up to its NUL or the buffer's end. Null gives the empty text,
    // and so does a pointer outside the buffer: the spooler lays every text it reports into the
    // caller's buffer, so such a pointer is not followed.
    std::string text(const char* pointer) const;

    // True when `pointer` lies in the buffer with its NUL in the buffer too.
    bool holds_text(const char* pointer) const;

private:
    // Bytes from `pointer` to the buffer's end; 0 for a pointer outside the buffer.
    std::size_t room_at(const char* pointer) const;

    std::unique_ptr<std::byte[]> bytes_;
    win::DWORD size_;
};

}  // namespace mirdal
