#include "printing/document_properties.h"

#include "printing/printer_handle.h"
#include "printing/working_buffer.h"

namespace mirdal {
namespace {

// The record's members are 16 bits wide and take the low half of the value.
short low_16_bits(int value) { return static_cast<short>(value); }

void write_settings(win::DEVMODEA& settings, std::optional<int> form, std::optional<bool> landscape,
                    std::optional<int> copies, std::optional<int> bin, std::optional<int> duplex,
                    std::optional<int> quality) {
    if (form.value_or(0) != 0) settings.dmPaperSize = low_16_bits(*form);
    if (landscape) {
        settings.dmOrientation = *landscape ? win::kDmOrientLandscape : win::kDmOrientPortrait;
    }
    if (copies.value_or(0) > 0) settings.dmCopies = low_16_bits(*copies);
    if (bin.value_or(0) != 0) settings.dmDefaultSource = low_16_bits(*bin);
    if (duplex.value_or(0) != 0) settings.dmDuplex = low_16_bits(*duplex);
    if (quality.value_or(0) != 0) settings.dmPrintQuality = low_16_bits(*quality);
}

// GDI reads the record as long as it says it is, public part and private part, and the driver's
// size answer is the only room there is: a record claiming more (a driver whose size answer was
// short, or a buffer it never filled) would be read past the buffer's end.
bool fits(const win::DEVMODEA& settings, std::size_t allocated) {
    const std::size_t claimed = std::size_t{settings.dmSize} + settings.dmDriverExtra;
    return settings.dmSize >= sizeof(win::DEVMODEA) && claimed <= allocated;
}

}  // namespace

bool WIN_SETDOCUMENTPROPERTIES(const DeviceContext* dc, const std::string& printer_name,
                               std::optional<int> form, std::optional<bool> landscape,
                               std::optional<int> copies, std::optional<int> bin,
                               std::optional<int> duplex, std::optional<int> quality) {
    if (!handle_of(dc)) return false;
    win::WindowsApi& api = dc->api();
    const PrinterHandle printer(api, printer_name);
    if (!printer.opened()) return false;

    const win::LONG size =
        api.DocumentPropertiesA(printer.get(), printer_name.c_str(), nullptr, nullptr, 0);
    // A record shorter than the members written below could not take them.
    if (size <= 0 || static_cast<std::size_t>(size) < sizeof(win::DEVMODEA)) return false;

    const auto buffer =
        allocate_working_buffer(api, static_cast<std::size_t>(size), "the printer settings");
    auto* settings = reinterpret_cast<win::DEVMODEA*>(buffer.get());
    // Settings the driver did not fill would reset the device context to whatever the memory held.
    if (api.DocumentPropertiesA(printer.get(), printer_name.c_str(), settings, settings,
                                win::kDmOutBuffer) <= 0 ||
        !fits(*settings, static_cast<std::size_t>(size))) {
        return false;
    }
    write_settings(*settings, form, landscape, copies, bin, duplex, quality);
    return api.ResetDCA(dc->handle(), settings) != nullptr;
}

}  // namespace mirdal
