// Applying page settings to a printer's device context through the driver's own settings record.
#pragma once

#include <optional>
#include <string>

#include "printing/device_context.h"

namespace mirdal {

// Takes the printer's current settings from its driver, writes the given ones into them (an absent
// setting, a form, bin, duplex mode or quality of 0 and copies below 1 leave the printer's own) and
// resets the device context with the result. True when the device context took them; false, with
// no platform call, without a device context.
bool WIN_SETDOCUMENTPROPERTIES(const DeviceContext* dc, const std::string& printer_name,
                               std::optional<int> form = std::nullopt,
                               std::optional<bool> landscape = std::nullopt,
                               std::optional<int> copies = std::nullopt,
                               std::optional<int> bin = std::nullopt,
                               std::optional<int> duplex = std::nullopt,
                               std::optional<int> quality = std::nullopt);

}  // namespace mirdal
