// The printer object: one printer by name, a device context opened on it in portrait with one copy,
// what that device context reports, and the print document on it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/windows_api.h"
#include "printing/device_context.h"

namespace mirdal {

class WIN_PRN {
public:
    explicit WIN_PRN(win::WindowsApi& api) : api_(api) {}

    // The printer to work on; a name of nothing but blanks, tabs and line ends means the default
    // printer.
    WIN_PRN& NEW(const std::string& name);

    // Opens the device context anew (ending what an earlier one still had open) and measures it.
    // Also without a device context every step runs, giving the failed state's values. Always true.
    bool CREATE();
    // Ends an open document and deletes the device context. Always true.
    bool DESTROY();

    int PAGEWIDTH() const { return PageWidth; }
    int PAGEHEIGHT() const { return PageHeight; }
    int NUMCOLORS() const { return NumColors; }

    // Courier New, 12 points, ten characters to the inch; gives SetFontOk.
    bool SETDEFAULTFONT();

    // The document on the device context (print_document.cpp). Without a name the document is named
    // after the program's path and the local date and time.
    bool STARTDOC();
    bool STARTDOC(const std::string& name);
    // Aborts unless something was printed and no abort was asked for. Always true.
    bool ENDDOC(bool abort = false);
    bool STARTPAGE();
    // Ends the current page without beginning another.
    bool ENDPAGE();

    // The record, in its fields' order; those that only the object itself touches are private.
    std::string PrinterName;
    bool Printing = false;
    bool HavePrinted = false;
    std::unique_ptr<DeviceContext> hPrinterDc;  // null: no device context
    int FormType = 0;
    int BinNumber = 0;
    bool Landscape = false;
    int Copies = 1;
    bool SetFontOk = false;
    std::string FontName;
    int FontPointSize = 12;
    std::pair<int, int> FontWidth{0, 0};  // m/n inch; n 0: the font's own width

private:
    int fBold = 0;
    bool fUnderLine = false;
    bool fItalic = false;
    int fCharSet = 1;

public:
    std::optional<int> PixelsPerInchY;
    std::optional<int> PixelsPerInchX;
    int PageHeight = 0;
    int PageWidth = 0;
    int TopMargin = 0;
    int BottomMargin = 0;
    int LeftMargin = 0;
    int RightMargin = 0;
    int LineHeight = 0;
    int CharHeight = 0;
    int CharWidth = 0;

private:
    int fCharWidth = 0;

public:
    bool BitmapsOk = false;
    int NumColors = 1;

private:
    int fDuplexType = 0;
    int fPrintQuality = 0;
    int fNewDuplexType = 0;
    int fNewPrintQuality = 0;
    bool fOldLandScape = false;
    int fOldBinNumber = 0;
    int fOldFormType = 0;

public:
    int PosX = 0;
    int PosY = 0;
    // Drawing state of operations this program does not use; no value until one sets it.
    std::optional<int> TextColor;
    std::optional<int> BkColor;
    std::optional<int> TextAlign;
    std::optional<int> PenStyle;
    std::optional<int> PenWidth;
    std::optional<int> PenColor;

private:
    bool SETFONT(const std::string& face, int points, std::pair<int, int> width, int weight,
                 bool underline, bool italic, int char_set);
    bool start_document(const std::string& name);

    win::WindowsApi& api_;
};

}  // namespace mirdal
