// Buffers sized by the platform's own size queries. Running out of memory for one is not survived:
// it ends the run at once (see run() in mirdal.h), so callers never see a missing buffer.
#pragma once

#include <cstddef>
#include <memory>
#include <stdexcept>

#include "platform/windows_api.h"

namespace mirdal {

class OutOfMemory : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// `purpose` names the buffer in the report, e.g. "the printer list".
std::unique_ptr<std::byte[]> allocate_working_buffer(win::WindowsApi& api, std::size_t bytes,
                                                     const char* purpose);

}  // namespace mirdal
