#include "mirdal.h"

#include <cstdio>

#include "printing/working_buffer.h"

namespace mirdal {

void MAIN(win::WindowsApi& /*api*/) {}

int run(win::WindowsApi& api) {
    try {
        MAIN(api);
    } catch (const OutOfMemory& failure) {
        std::fprintf(stderr, "mirdal: %s\n", failure.what());
        return 1;
    }
    return 0;
}

}  // namespace mirdal
