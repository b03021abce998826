// Drives the printer list and the default printer's name against the real spooler, through the
// program's own functions and the real Windows adapter, and prints what they give, one line each,
// fields separated by tabs:
//
//   printer <TAB> name <TAB> port <TAB> kind <TAB> driver   the list with details, in its order
//   name <TAB> name                                         the list of names alone, in its order
//   default <TAB> name                                      the default printer's name, maybe empty
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <string>

#include "platform/windows_api.h"
#include "printing/default_printer.h"
#include "printing/nt_family.h"
#include "printing/printer_list.h"

namespace {

void print_line(const char* tag, const std::string& fields) {
    std::fwrite(tag, 1, std::char_traits<char>::length(tag), stdout);
    std::fputc('\t', stdout);
    std::fwrite(fields.data(), 1, fields.size(), stdout);
    std::fputc('\n', stdout);
}

}  // namespace

int main(int argc, char**) {
    if (argc != 1) {
        std::fputs("usage: printers_driver (no arguments)\n", stderr);
        return 1;
    }
    // Plain line ends, so the tests read the output as Unix text.
    _setmode(_fileno(stdout), _O_BINARY);

    const auto api = mirdal::win::make_windows_api();
    mirdal::NtFamilyTest nt_family;
    for (const auto& entry : mirdal::GETPRINTERS(*api, nt_family, true, false)) {
        print_line("printer",
                   entry.name + '\t' + entry.port + '\t' + entry.kind + '\t' + entry.driver);
    }
    for (const auto& entry : mirdal::GETPRINTERS(*api, nt_family, false, false)) {
        print_line("name", entry.name);
    }
    print_line("default", mirdal::GETDEFAULTPRINTER(*api));
    return 0;
}
