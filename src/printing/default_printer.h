// The name of the user's default printer.
#pragma once

#include <string>

#include "platform/windows_api.h"

namespace mirdal {

// The default printer's name, or "" when none can be found. Every call asks the platform afresh,
// so a default that changed between two calls is seen by the second. Nothing the platform does
// makes it fail; exhausted memory ends the run.
std::string GETDEFAULTPRINTER(win::WindowsApi& api);

}  // namespace mirdal
