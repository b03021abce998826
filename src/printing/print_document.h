// The print document on a device context: one wrapper per platform call, each answering false at
// once, with no platform call, when there is no device context; and the parts of a document's
// default name.
#pragma once

#include <string>

#include "platform/windows_api.h"
#include "printing/device_context.h"

namespace mirdal {

// True when the platform answered more than 0.
bool WIN_STARTDOC(const DeviceContext* dc, const std::string& document_name);
bool WIN_STARTPAGE(const DeviceContext* dc);
bool WIN_ABORTDOC(const DeviceContext* dc);
bool WIN_ENDPAGE(const DeviceContext* dc);
bool WIN_ENDDOC(const DeviceContext* dc);

// The running program's full path. A path too long for the 1023 bytes offered is cut to 1022, the
// longest that fits with its end.
std::string WIN_GETEXEFILENAME(win::WindowsApi& api);

// The program's path, then " [mm/dd/yy - HH:MM:SS]": the date from one reading of the local clock,
// the time from the next.
std::string default_document_name(win::WindowsApi& api);

}  // namespace mirdal
