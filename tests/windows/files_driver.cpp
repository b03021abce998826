// Drives the marker file's operations against the real file system: the content composition, the
// whole-file write, the existence test and the deletion, each through the program's own functions
// and the real Windows adapter, on the marker file's own name. One more command sets the file's
// attributes, so that a test can give it attributes the program never gives it.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "files/file_operations.h"
#include "files/marker_content.h"
#include "platform/windows_api.h"

namespace {

const char kUsage[] =
    "usage: files_driver COMMAND [ARGUMENTS]\n"
    "\n"
    "  write WIDTH HEIGHT COLOURS PORT  write the marker file for these values; prints true or\n"
    "                                   false\n"
    "  exists                           the existence test; prints true or false\n"
    "  erase                            the deletion; prints 0 or -1\n"
    "  attributes [rhs]                 give the marker file the read-only (r), hidden (h) and\n"
    "                                   system (s) attributes named, or none when none is\n"
    "\n"
    "The marker file is C:MATRIX.IMP.\n";

int usage() {
    std::fputs(kUsage, stderr);
    return 1;
}

bool parse_int(const char* text, int& value) {
    char* end = nullptr;
    const long parsed = std::strtol(text, &end, 10);
    if (*text == '\0' || *end != '\0' || parsed < INT_MIN || parsed > INT_MAX) return false;
    value = static_cast<int>(parsed);
    return true;
}

int print(bool verdict) {
    std::puts(verdict ? "true" : "false");
    return 0;
}

int write(char** arguments) {
    int width = 0;
    int height = 0;
    int colours = 0;
    if (!parse_int(arguments[0], width) || !parse_int(arguments[1], height) ||
        !parse_int(arguments[2], colours)) {
        return usage();
    }
    const auto api = mirdal::win::make_windows_api();
    return print(mirdal::MEMOWRIT(*api, mirdal::kMarkerFileName,
                                  mirdal::marker_content(width, height, colours, arguments[3])));
}

int set_attributes(const char* letters) {
    DWORD attributes = 0;
    for (const char* letter = letters; *letter != '\0'; ++letter) {
        switch (*letter) {
            case 'r':
                attributes |= FILE_ATTRIBUTE_READONLY;
                break;
            case 'h':
                attributes |= FILE_ATTRIBUTE_HIDDEN;
                break;
            case 's':
                attributes |= FILE_ATTRIBUTE_SYSTEM;
                break;
            default:
                return usage();
        }
    }
    if (!SetFileAttributesA(mirdal::kMarkerFileName,
                            attributes != 0 ? attributes : FILE_ATTRIBUTE_NORMAL)) {
        std::fprintf(stderr, "files_driver: SetFileAttributesA failed (error %lu)\n",
                     GetLastError());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Plain line ends, so the tests read the output as Unix text.
    _setmode(_fileno(stdout), _O_BINARY);
    const std::string command = argc > 1 ? argv[1] : "";
    const int arguments = argc - 2;
    if (command == "write" && arguments == 4) return write(argv + 2);
    if (command == "exists" && arguments == 0) {
        return print(mirdal::FILE(*mirdal::win::make_windows_api(), mirdal::kMarkerFileName));
    }
    if (command == "erase" && arguments == 0) {
        std::printf("%d\n",
                    mirdal::FERASE(*mirdal::win::make_windows_api(), mirdal::kMarkerFileName));
        return 0;
    }
    if (command == "attributes" && arguments <= 1) {
        return set_attributes(arguments == 1 ? argv[2] : "");
    }
    return usage();
}
