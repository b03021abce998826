// Whole-file write, existence test and deletion, over the platform's own file calls. Each takes the
// name as it stands and hands it to the platform unchanged: no case change, no search path. None
// leaves a handle open once it has returned.
//
// The names are the program's own for these operations. FILE is also the C library's stream type,
// which this program never uses; inside namespace mirdal the name means the existence test.
#pragma once

#include <string>

#include "platform/windows_api.h"

namespace mirdal {

// Creates `name`, or replaces it whole, and writes `content` followed by the end-of-file byte
// 0x1A. True when every byte of `content` went out; the end-of-file byte does not count. A file
// that cannot be created or replaced (a directory, a read-only, hidden or system file, one held
// open elsewhere) is left as it was.
bool MEMOWRIT(win::WindowsApi& api, const std::string& name, const std::string& content);

// True when an entry of that name exists that is neither a directory nor hidden nor a system file.
// Read-only files count.
bool FILE(win::WindowsApi& api, const std::string& name);

// 0 when the file was deleted, -1 when it was not.
int FERASE(win::WindowsApi& api, const std::string& name);

}  // namespace mirdal
