#include "printing/win_prn.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "printing/default_printer.h"
#include "printing/document_properties.h"

namespace mirdal {
namespace {

bool counts_as_empty(const std::string& name) {
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
}

// Drivers report what they like, INT_MIN and INT_MAX included: the reckoning is done in 64 bits and
// a result beyond the int range is held at its nearer end.
int saturated(std::int64_t value) {
    return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

// The page's far edge as a margin: the size less the offset, plus 1.
int far_margin(int size, int offset) { return saturated(std::int64_t{size} - offset + 1); }

}  // namespace

WIN_PRN& WIN_PRN::NEW(const std::string& name) {
    PrinterName = counts_as_empty(name) ? GETDEFAULTPRINTER(api_) : name;
    return *this;
}

bool WIN_PRN::CREATE() {
    DESTROY();
    hPrinterDc = WIN_CREATEDC(api_, PrinterName);
    const DeviceContext* dc = hPrinterDc.get();
    WIN_SETDOCUMENTPROPERTIES(dc, PrinterName, FormType, Landscape, Copies, BinNumber, fDuplexType,
                              fPrintQuality);
    WIN_SETMAPMODE(dc, win::kMmText);

    PageWidth = WIN_GETDEVICECAPS(dc, win::kPhysicalWidth);
    PageHeight = WIN_GETDEVICECAPS(dc, win::kPhysicalHeight);
    LeftMargin = WIN_GETDEVICECAPS(dc, win::kPhysicalOffsetX);
    RightMargin = far_margin(PageWidth, LeftMargin);
    PixelsPerInchY = WIN_GETDEVICECAPS(dc, win::kLogPixelsY);
    PixelsPerInchX = WIN_GETDEVICECAPS(dc, win::kLogPixelsX);
    LineHeight = *PixelsPerInchY / 6;  // six lines to the inch
    TopMargin = WIN_GETDEVICECAPS(dc, win::kPhysicalOffsetY);
    BottomMargin = far_margin(PageHeight, TopMargin);
    BitmapsOk = WIN_BITMAPSOK(dc);
    NumColors = WIN_GETDEVICECAPS(dc, win::kNumColors);

    SETDEFAULTFONT();
    Printing = false;
    HavePrinted = false;

    // What the device context now has; a page start applies only what is asked for after this.
    fOldFormType = FormType;
    fOldLandScape = Landscape;
    fOldBinNumber = BinNumber;
    fNewDuplexType = fDuplexType;
    fNewPrintQuality = fPrintQuality;
    return true;
}

bool WIN_PRN::DESTROY() {
    if (!hPrinterDc) return true;
    if (Printing) ENDDOC();
    WIN_DELETEDC(hPrinterDc.get());
    hPrinterDc.reset();
    return true;
}

bool WIN_PRN::SETDEFAULTFONT() { return SETFONT("Courier New", 12, {1, 10}, 0, false, false, 0); }

bool WIN_PRN::SETFONT(const std::string& face, int points, std::pair<int, int> width, int weight,
                      bool underline, bool italic, int char_set) {
    FontName = face;
    FontPointSize = points;
    FontWidth = width;
    fBold = weight;
    fUnderLine = underline;
    fItalic = italic;
    fCharSet = char_set;
    SetFontOk = WIN_CREATEFONT(hPrinterDc.get(), FontName, FontPointSize, FontWidth.first,
                               FontWidth.second, fBold, fUnderLine, fItalic, fCharSet);
    if (SetFontOk) {
        fCharWidth = WIN_GETCHARSIZE(hPrinterDc.get());
        CharWidth = saturated(std::abs(std::int64_t{fCharWidth}));
        CharHeight = WIN_GETCHARSIZE(hPrinterDc.get(), true);
    }
    // The face the device really uses, which need not be the one asked for.
    FontName = WIN_GETPRINTERFONTNAME(hPrinterDc.get());
    return SetFontOk;
}

}  // namespace mirdal
