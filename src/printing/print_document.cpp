/*
 * Wraps the document and page calls of a device context and drives them from a WIN_PRN object.
 * STARTDOC opens the document, by default under the program path with the clock's reading, and
 * starts its first page. STARTPAGE sends only the page settings that changed since the last page,
 * then starts the page and puts the print position at the margins. ENDDOC ends the last page and
 * the document once something was printed, otherwise aborts it, and clears both flags either way.
 */
#include "printing/print_document.h"

#include <algorithm>
#include <cstdio>

#include "printing/document_properties.h"
#include "printing/win_prn.h"

namespace mirdal {
namespace {

#if defined(_WIN32) && defined(__i386__)
// On 32-bit x86 the record's size field, three text pointers and type word take four bytes each.
static_assert(sizeof(win::DOCINFOA) == 20, "StartDocA expects five 32-bit fields");
#endif

std::string two_digit_fields(const char* format, int first, int second, int third) {
    char text[32];
    // Each %02d pads to two digits: 9, 5 and 3 in the time format give 09:05:03.
    const int length = std::snprintf(text, sizeof text, format, first, second, third);
    return std::string(text, static_cast<std::size_t>(length));
}

std::string date_of(const win::SYSTEMTIME& reading) {
    return two_digit_fields("%02d/%02d/%02d", reading.wMonth, reading.wDay, reading.wYear % 100);
}

std::string time_of(const win::SYSTEMTIME& reading) {
    return two_digit_fields("%02d:%02d:%02d", reading.wHour, reading.wMinute, reading.wSecond);
}

}  // namespace

bool WIN_STARTDOC(const DeviceContext* dc, const std::string& document_name) {
    if (!handle_of(dc)) return false;
    win::DOCINFOA info{};
    // The size field tells the platform which record layout it gets; output, data type and flags
    // stay zero.
    info.cbSize = sizeof info;
    info.lpszDocName = document_name.c_str();
    return dc->api().StartDocA(dc->handle(), &info) > 0;
}

bool WIN_STARTPAGE(const DeviceContext* dc) {
    return handle_of(dc) && dc->api().StartPage(dc->handle()) > 0;
}

bool WIN_ABORTDOC(const DeviceContext* dc) {
    return handle_of(dc) && dc->api().AbortDoc(dc->handle()) > 0;
}

bool WIN_ENDPAGE(const DeviceContext* dc) {
    return handle_of(dc) && dc->api().EndPage(dc->handle()) > 0;
}

bool WIN_ENDDOC(const DeviceContext* dc) {
    return handle_of(dc) && dc->api().EndDoc(dc->handle()) > 0;
}

std::string WIN_GETEXEFILENAME(win::WindowsApi& api) {
    char path[1024] = {};
    // Offered 1023 bytes, the platform may fill them all without an end when the path is longer.
    api.GetModuleFileNameA(nullptr, path, 1023);
    return std::string(path, std::find(path, path + 1022, '\0'));
}

std::string default_document_name(win::WindowsApi& api) {
    const std::string path = WIN_GETEXEFILENAME(api);
    win::SYSTEMTIME date_reading{};
    api.GetLocalTime(&date_reading);
    win::SYSTEMTIME time_reading{};
    api.GetLocalTime(&time_reading);
    return path + " [" + date_of(date_reading) + " - " + time_of(time_reading) + "]";
}

bool WIN_PRN::STARTDOC() { return start_document(default_document_name(api_)); }

bool WIN_PRN::STARTDOC(const std::string& name) { return start_document(name); }

bool WIN_PRN::start_document(const std::string& name) {
    if (!WIN_STARTDOC(hPrinterDc.get(), name)) return false;
    // Open from here on, so that a run left during the page start still ends the document.
    Printing = true;
    STARTPAGE();
    return true;
}

bool WIN_PRN::ENDDOC(bool abort) {
    // A document with nothing printed is aborted rather than ended, so no empty job is sent.
    if (!HavePrinted || abort) {
        WIN_ABORTDOC(hPrinterDc.get());
    } else {
        ENDPAGE();
        WIN_ENDDOC(hPrinterDc.get());
    }
    Printing = false;
    HavePrinted = false;
    return true;
}

bool WIN_PRN::STARTPAGE() {
    std::optional<bool> landscape;
    std::optional<int> bin, form, duplex, quality;
    // Each changed setting is recorded as the last one sent at the moment it is passed on, so the
    // next page sends only what changed after this one; copies are never sent from here.
    if (Landscape != fOldLandScape) landscape = fOldLandScape = Landscape;
    if (BinNumber != fOldBinNumber) bin = fOldBinNumber = BinNumber;
    if (FormType != fOldFormType) form = fOldFormType = FormType;
    if (fNewDuplexType != fDuplexType) duplex = fDuplexType = fNewDuplexType;
    if (fNewPrintQuality != fPrintQuality) quality = fPrintQuality = fNewPrintQuality;
    if (landscape || bin || form || duplex || quality) {
        WIN_SETDOCUMENTPROPERTIES(hPrinterDc.get(), PrinterName, form, landscape, std::nullopt, bin,
                                  duplex, quality);
    }
    WIN_STARTPAGE(hPrinterDc.get());
    PosX = LeftMargin;
    PosY = TopMargin;
    return true;
}

bool WIN_PRN::ENDPAGE() {
    WIN_ENDPAGE(hPrinterDc.get());
    return true;
}

}  // namespace mirdal
