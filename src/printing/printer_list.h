// The installed printers, local printers and printer connections, in the spooler's own order.
#pragma once

#include <string>
#include <vector>

#include "platform/windows_api.h"
#include "printing/nt_family.h"

namespace mirdal {

// kind is "LOCAL", "NETWORK" or "ERROR"; port and driver are both "Error" when the printer's
// details could not be read.
struct PrinterEntry {
    std::string name, port, kind, driver;

    friend bool operator==(const PrinterEntry&, const PrinterEntry&) = default;
};
using PrinterList = std::vector<PrinterEntry>;

// With `details`, one entry for every printer that opens and whose details have a size; without,
// every printer's name alone (the other fields empty) and no printer is opened. With `local_only`,
// only printers the spooler marks local. Spooler failures give a shorter or empty list, never an
// error; exhausted memory ends the run.
PrinterList GETPRINTERS(win::WindowsApi& api, NtFamilyTest& nt_family, bool details,
                        bool local_only);

}  // namespace mirdal
