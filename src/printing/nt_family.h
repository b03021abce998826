// Whether the platform belongs to the NT family, asked of the platform once per process: the
// answer cannot change while the program runs.
#pragma once

#include "platform/windows_api.h"

namespace mirdal {

class NtFamilyTest {
public:
    // True on the NT family. A version query that fails counts as not NT, and is not repeated.
    bool operator()(win::WindowsApi& api);

private:
    bool asked_ = false;
    bool nt_family_ = false;
};

}  // namespace mirdal
