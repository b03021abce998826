/*
 * Answers from the first version query on every later call, so one NtFamilyTest asks the platform
 * at most once.
 */
#include "printing/nt_family.h"

namespace mirdal {

bool NtFamilyTest::operator()(win::WindowsApi& api) {
    if (!asked_) {
        win::OSVERSIONINFOA version{};
        version.dwOSVersionInfoSize = sizeof version;
        nt_family_ =
            api.GetVersionExA(&version) && version.dwPlatformId == win::kVerPlatformWin32Nt;
        asked_ = true;
    }
    return nt_family_;
}

}  // namespace mirdal
