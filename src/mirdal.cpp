#include "mirdal.h"

#include <cstddef>
#include <cstdio>
#include <new>
#include <string>

#include "files/file_operations.h"
#include "files/marker_content.h"
#include "printing/default_printer.h"
#include "printing/nt_family.h"
#include "printing/printer_list.h"
#include "printing/win_prn.h"
#include "printing/working_buffer.h"

namespace mirdal {
namespace {

// Byte-for-byte, case-sensitive: `text` begins with `prefix`.
bool begins_with(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// Only the ASCII letters change: ports are 8-bit texts in the platform's code page.
std::string upper_ascii(std::string text) {
    for (char& byte : text) {
        if (byte >= 'a' && byte <= 'z') byte = static_cast<char>(byte - 'a' + 'A');
    }
    return text;
}

// The default printer's own entry: the first listed under exactly its name. A listed name that
// merely begins with the default name belongs to another printer, and with no default printer
// there is nothing to find.
std::string port_of(const PrinterList& APRN, const std::string& CPRINTER) {
    std::string CPORT = "";
    if (CPRINTER.empty()) return CPORT;
    for (std::size_t LI = 1; LI <= APRN.size(); ++LI) {
        if (APRN[LI - 1].name == CPRINTER) {
            CPORT = APRN[LI - 1].port;
            break;
        }
    }
    return CPORT;
}

// A matrix printer on a parallel port: the port's first three letters are LPT in any case (so a
// pool counts by its first port), few colours and a small page in device units.
bool is_matrix_printer(const std::string& CPORT, int NCOR, int NLAR, int NALT) {
    return begins_with(upper_ascii(CPORT).substr(0, 3), "LPT") && NCOR < 3 && NLAR < 1000 &&
           NALT < 2000;
}

// A run that memory ends early leaves MAIN between the document's start and its end: the job must
// not outlive the run in the printer's queue. (The printer object itself, dropped, only deletes its
// device context.)
class EndDocumentOnEarlyExit {
public:
    explicit EndDocumentOnEarlyExit(WIN_PRN& printer) : printer_(printer) {}
    EndDocumentOnEarlyExit(const EndDocumentOnEarlyExit&) = delete;
    EndDocumentOnEarlyExit& operator=(const EndDocumentOnEarlyExit&) = delete;
    ~EndDocumentOnEarlyExit() {
        if (printer_.Printing) printer_.ENDDOC();
    }

private:
    WIN_PRN& printer_;
};

}  // namespace

void MAIN(win::WindowsApi& api) {
    // The platform family is asked once per process, and there is one run per process.
    NtFamilyTest nt_family;

    const PrinterList APRN = GETPRINTERS(api, nt_family, true, false);
    const std::string CPRINTER = GETDEFAULTPRINTER(api);
    WIN_PRN printer(api);
    WIN_PRN& OPRINTER = printer.NEW(CPRINTER);
    const EndDocumentOnEarlyExit end_document(OPRINTER);
    OPRINTER.CREATE();
    OPRINTER.STARTDOC();
    const int NLAR = OPRINTER.PAGEWIDTH();
    const int NALT = OPRINTER.PAGEHEIGHT();
    const int NCOR = OPRINTER.NUMCOLORS();
    const std::string CPORT = port_of(APRN, CPRINTER);
    // The job and the device context are gone before the verdict touches the marker file.
    OPRINTER.ENDDOC();
    OPRINTER.DESTROY();

    const bool LMATRIX = is_matrix_printer(CPORT, NCOR, NLAR, NALT);
    if (LMATRIX) {
        MEMOWRIT(api, kMarkerFileName, marker_content(NLAR, NALT, NCOR, CPORT));
    } else if (FILE(api, kMarkerFileName)) {
        FERASE(api, kMarkerFileName);
    }
}

int run(win::WindowsApi& api) {
    try {
        MAIN(api);
    } catch (const OutOfMemory& failure) {
        std::fprintf(stderr, "mirdal: %s\n", failure.what());
        return 1;
    } catch (const std::bad_alloc&) {
        // A text or list that could not grow: the same end as a refused working buffer, rather
        // than the run-time's termination and its crash report on an unattended machine.
        std::fputs("mirdal: out of memory\n", stderr);
        return 1;
    }
    return 0;
}

}  // namespace mirdal
