// The probe: one run decides whether the default printer is a matrix printer on a parallel port and
// records the verdict in the marker file.
#pragma once

#include "platform/windows_api.h"

namespace mirdal {

void MAIN(win::WindowsApi& api);

// One run of the program, as its entry point makes it: MAIN, then the exit status. Exhausted memory
// ends the run early with a one-line report on standard error and status 1; otherwise the status is
// 0.
int run(win::WindowsApi& api);

}  // namespace mirdal
