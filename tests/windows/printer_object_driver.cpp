// Drives the printer object against the real GDI and spooler: makes the program's WIN_PRN on the
// printer named (an empty name meaning the default printer), opens and measures its device context
// and prints the record, one "field <TAB> value" line each. With "document" it then starts the
// default-named document and ends it as the probe does, printing the program's path (the name's
// first part) and what each step gave.
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/windows_api.h"
#include "printing/print_document.h"
#include "printing/win_prn.h"

namespace {

void print_line(const char* field, const std::string& value) {
    std::printf("%s\t", field);
    std::fwrite(value.data(), 1, value.size(), stdout);
    std::fputc('\n', stdout);
}

void print_line(const char* field, int value) { print_line(field, std::to_string(value)); }

void print_truth(const char* field, bool value) { print_line(field, value ? "true" : "false"); }

void print_record(const mirdal::WIN_PRN& printer) {
    print_line("PrinterName", printer.PrinterName);
    const char* state = !printer.hPrinterDc            ? "none"
                        : printer.hPrinterDc->handle() ? "open"
                                                       : "failed";
    print_line("state", std::string(state));
    print_line("PageWidth", printer.PAGEWIDTH());
    print_line("PageHeight", printer.PAGEHEIGHT());
    print_line("NumColors", printer.NUMCOLORS());
    print_line("LeftMargin", printer.LeftMargin);
    print_line("RightMargin", printer.RightMargin);
    print_line("TopMargin", printer.TopMargin);
    print_line("BottomMargin", printer.BottomMargin);
    print_line("PixelsPerInchX", printer.PixelsPerInchX.value_or(-1));
    print_line("PixelsPerInchY", printer.PixelsPerInchY.value_or(-1));
    print_line("LineHeight", printer.LineHeight);
    print_truth("BitmapsOk", printer.BitmapsOk);
    print_truth("SetFontOk", printer.SetFontOk);
    print_line("FontName", printer.FontName);
    print_line("CharWidth", printer.CharWidth);
    print_line("CharHeight", printer.CharHeight);
}

}  // namespace

int main(int argc, char** argv) {
    const bool document = argc == 3 && std::strcmp(argv[2], "document") == 0;
    if (argc != 2 && !document) {
        std::fputs("usage: printer_object_driver NAME [document]\n", stderr);
        return 1;
    }
    // Plain line ends, so the tests read the output as Unix text.
    _setmode(_fileno(stdout), _O_BINARY);

    const auto api = mirdal::win::make_windows_api();
    mirdal::WIN_PRN printer(*api);
    printer.NEW(argv[1]).CREATE();
    print_record(printer);
    if (document) {
        print_line("path", mirdal::WIN_GETEXEFILENAME(*api));
        print_truth("STARTDOC", printer.STARTDOC());
        print_truth("Printing", printer.Printing);
        print_truth("ENDDOC", printer.ENDDOC());
        print_truth("Printing", printer.Printing);
    }
    print_truth("DESTROY", printer.DESTROY());
    return 0;
}
