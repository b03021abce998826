#include "printing/printer_list.h"

#include <optional>

#include "printing/printer_handle.h"
#include "printing/spooler_buffer.h"

namespace mirdal {
namespace {

constexpr win::DWORD kLocalPrintersAndConnections =
    win::kPrinterEnumLocal | win::kPrinterEnumConnections;
constexpr win::DWORD kDetailLevel = 2;

// The cheapest enumeration level that still gives each printer's name and attributes: on the NT
// family level 4, which the spooler answers from the registry alone without asking any driver or
// port; Windows 9x has no level 4, and level 5 is its cheap one.
win::DWORD enumeration_level(bool nt_family) { return nt_family ? 4 : 5; }

struct EnumeratedPrinter {
    std::string name;
    win::DWORD attributes;
};

template <typename Record>
std::vector<EnumeratedPrinter> read_records(const SpoolerBuffer& buffer, win::DWORD count) {
    std::vector<EnumeratedPrinter> printers;
    for (std::size_t i = 0; i < buffer.whole_records<Record>(count); ++i) {
        const auto record = buffer.record<Record>(i);
        printers.push_back({buffer.text(record.pPrinterName), record.Attributes});
    }
    return printers;
}

std::vector<EnumeratedPrinter> enumerate_printers(win::WindowsApi& api, win::DWORD level) {
    win::DWORD needed = 0;
    win::DWORD count = 0;
    api.EnumPrintersA(kLocalPrintersAndConnections, nullptr, level, nullptr, 0, &needed, &count);
    if (needed == 0) return {};

    SpoolerBuffer buffer(api, needed, "the printer list");
    if (!api.EnumPrintersA(kLocalPrintersAndConnections, nullptr, level, buffer.data(),
                           buffer.size(), &needed, &count)) {
        return {};
    }
    return level == 4 ? read_records<win::PRINTER_INFO_4A>(buffer, count)
                      : read_records<win::PRINTER_INFO_5A>(buffer, count);
}

struct PortAndDriver {
    std::string port, driver;
};

// Nothing when the printer is left out of the list: it does not open, or the spooler sizes its
// details at 0 bytes.
std::optional<PortAndDriver> read_port_and_driver(win::WindowsApi& api, const std::string& name) {
    const PrinterHandle printer(api, name);
    if (!printer.opened()) return std::nullopt;

    win::DWORD needed = 0;
    api.GetPrinterA(printer.get(), kDetailLevel, nullptr, 0, &needed);
    if (needed == 0) return std::nullopt;

    SpoolerBuffer buffer(api, needed, "a printer's details");
    if (!api.GetPrinterA(printer.get(), kDetailLevel, buffer.data(), buffer.size(), &needed) ||
        buffer.whole_records<win::PRINTER_INFO_2A>(1) == 0) {
        return PortAndDriver{"Error", "Error"};
    }
    const auto details = buffer.record<win::PRINTER_INFO_2A>(0);
    return PortAndDriver{buffer.text(details.pPortName), buffer.text(details.pDriverName)};
}

// The local bit decides first: a printer marked both local and network is local.
std::string kind_of(win::DWORD attributes) {
    if (attributes & win::kPrinterAttributeLocal) return "LOCAL";
    if (attributes & win::kPrinterAttributeNetwork) return "NETWORK";
    return "ERROR";
}

}  // namespace

PrinterList GETPRINTERS(win::WindowsApi& api, NtFamilyTest& nt_family, bool details,
                        bool local_only) {
    PrinterList list;
    for (const auto& printer : enumerate_printers(api, enumeration_level(nt_family(api)))) {
        if (local_only && !(printer.attributes & win::kPrinterAttributeLocal)) continue;
        if (!details) {
            list.push_back({printer.name, {}, {}, {}});
            continue;
        }
        if (auto read = read_port_and_driver(api, printer.name)) {
            list.push_back({printer.name, std::move(read->port), kind_of(printer.attributes),
                            std::move(read->driver)});
        }
    }
    return list;
}

}  // namespace mirdal
