// Prepares a Wine prefix for the end-to-end tests: installs printer drivers and printers, and reads
// back what a test needs to know about them. Test tooling only; mirdal.exe never contains it, so it
// talks to Windows directly instead of through the program's seam.
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#include <winspool.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

const char kUsage[] =
    "usage: wine_setup COMMAND [ARGUMENTS]\n"
    "\n"
    "  add-driver DRIVER PPD-PATH   install a PostScript driver DRIVER (wineps.drv) whose data\n"
    "                               file is the PPD at PPD-PATH, for the native environment and\n"
    "                               for \"Windows 4.0\"\n"
    "  add-x86-driver DRIVER PPD-PATH  install the same driver for \"Windows NT x86\", where the\n"
    "                               32-bit programs of a 64-bit Wine look for it; wineps.drv of\n"
    "                               that width must already lie in its version-3 directory\n"
    "  add-printer NAME PORT DRIVER add a local printer NAME on PORT using DRIVER\n"
    "  set-default NAME             make NAME the default printer\n"
    "  landscape NAME               store landscape as NAME's orientation\n"
    "  delete-printer NAME          remove the printer NAME\n"
    "  printers                     print every printer as NAME<TAB>PORT<TAB>DRIVER, one a line\n"
    "  default                      print the default printer's name (empty when there is none)\n"
    "  page NAME                    print the physical page width and height of a device context\n"
    "                               on NAME, in device units\n"
    "  version                      print the platform id and major.minor version Windows reports\n"
    "\n"
    "Exits 0 on success; on failure says why on stderr and exits 1.\n";

// Reads the error code before anything else can change it, and always returns 1 so a command can
// return its result straight as the exit status.
int fail(const char* what) {
    const DWORD error = GetLastError();
    std::fprintf(stderr, "wine_setup: %s failed (error %lu)\n", what, error);
    return 1;
}

// Owns an open printer so that no path out of a command leaves it open.
class Printer {
public:
    Printer() = default;
    Printer(const Printer&) = delete;
    Printer& operator=(const Printer&) = delete;
    // Closes only a handle that was received; a null handle means nothing was opened, or
    // AddPrinterA gave nothing.
    ~Printer() {
        if (handle_ != nullptr) ClosePrinter(handle_);
    }

    // Requests only the access given, with no data type or device mode; the handle OpenPrinterA
    // writes lands in handle_, so the destructor closes it.
    bool open(const char* name, DWORD access) {
        PRINTER_DEFAULTSA defaults{nullptr, nullptr, access};
        return OpenPrinterA(const_cast<char*>(name), &handle_, &defaults) != FALSE;
    }
    HANDLE get() const { return handle_; }
    // Lets a function that returns a handle, as AddPrinterA does, store it where the destructor
    // will close it; a handle already held there would not be closed.
    HANDLE* receive() { return &handle_; }

private:
    HANDLE handle_ = nullptr;
};

// The Win32 record types take non-const text pointers even where they only read them.
char* text(std::string& value) { return value.data(); }

// Under Windows 9x GDI looks a printer's driver up in the "Windows 4.0" environment, under NT in
// the native one, so the driver is installed in both: a printer then works whatever version Wine
// reports. Each environment keeps its files in a numbered subdirectory of its driver directory.
struct DriverEnvironment {
    const char* name;  // null: the native environment
    // Both the numbered subdirectory of the driver directory and the cVersion the driver is
    // registered with.
    DWORD version;
};
// add-driver uses kNative and kWindows9x; only add-x86-driver uses kX86.
constexpr DriverEnvironment kNative{nullptr, 3};
constexpr DriverEnvironment kWindows9x{"Windows 4.0", 0};
constexpr DriverEnvironment kX86{"Windows NT x86", 3};

const char kDriverModule[] = "wineps.drv";

// Cuts at the last backslash, slash or colon: "dir\\x.ppd" gives "x.ppd", a bare "x.ppd" comes
// back unchanged, and a path ending in a separator gives an empty name.
std::string file_name_of(const std::string& path) {
    const auto separator = path.find_last_of("\\/:");
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

// The directory of an environment's driver files for one driver version; empty on failure.
std::string driver_files(const DriverEnvironment& environment, DWORD version) {
    // A driver directory longer than this buffer makes the call fail, and the function returns
    // empty; the needed size is not used.
    char directory[MAX_PATH];
    DWORD needed = 0;
    if (!GetPrinterDriverDirectoryA(nullptr, const_cast<char*>(environment.name), 1,
                                    reinterpret_cast<BYTE*>(directory), sizeof directory, &needed))
        return {};
    // A driver directory D with version 3 gives D\3.
    const std::string files = std::string(directory) + "\\" + std::to_string(version);
    // An existing directory counts as success, so the setup can be run again over a prepared
    // prefix.
    if (!CreateDirectoryA(files.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
        return {};
    return files;
}

// Copies the PPD into the environment's version directory, then registers the driver with its data
// file named by that copy's bare file name and with the module as both driver and configuration
// file; the module itself is not copied here.
int install_driver(const DriverEnvironment& environment, const char* driver, const char* ppd_path) {
    const std::string files = driver_files(environment, environment.version);
    if (files.empty()) return fail("making the driver directory");
    std::string ppd_name = file_name_of(ppd_path);
    // FALSE lets the copy overwrite an earlier one.
    if (!CopyFileA(ppd_path, (files + "\\" + ppd_name).c_str(), FALSE))
        return fail("CopyFileA of the PPD");

    // The record's text fields are non-const pointers into these locals, which must outlive the
    // AddPrinterDriverA call.
    std::string name = driver;
    std::string module = kDriverModule;
    std::string data_type = "RAW";
    DRIVER_INFO_3A info{};
    info.cVersion = environment.version;
    info.pName = text(name);
    info.pEnvironment = const_cast<char*>(environment.name);
    info.pDriverPath = text(module);
    info.pDataFile = text(ppd_name);
    info.pConfigFile = text(module);
    info.pDefaultDataType = text(data_type);
    return AddPrinterDriverA(nullptr, 3, reinterpret_cast<BYTE*>(&info))
               ? 0
               : fail("AddPrinterDriverA");
}

// Installs native first, then Windows 9x, stopping at the first failure, and only then copies the
// module.
int add_driver(const char* driver, const char* ppd_path) {
    if (install_driver(kNative, driver, ppd_path) != 0) return 1;
    if (install_driver(kWindows9x, driver, ppd_path) != 0) return 1;
    // Wine's spooler loads a driver's settings module (for DocumentPropertiesA) from the
    // version-3 directory of the environment whatever the driver's version, so under Windows 9x
    // it looks in win40\3. The native install put the module in the native version-3 directory.
    const std::string native = driver_files(kNative, kNative.version);
    // An explicit 3, not kWindows9x.version, which is 0.
    const std::string windows9x = driver_files(kWindows9x, 3);
    if (native.empty() || windows9x.empty()) return fail("making the driver directory");
    const std::string module = std::string("\\") + kDriverModule;
    // Overwrites any module already in the Windows 9x version-3 directory.
    if (!CopyFileA((native + module).c_str(), (windows9x + module).c_str(), FALSE))
        return fail("CopyFileA of the driver module");
    return 0;
}

int add_printer(const char* printer, const char* port, const char* driver) {
    std::string name = printer;
    std::string port_name = port;
    std::string driver_name = driver;
    std::string processor = "WinPrint";
    std::string data_type = "RAW";
    PRINTER_INFO_2A info{};
    info.pPrinterName = text(name);
    info.pPortName = text(port_name);
    info.pDriverName = text(driver_name);
    info.pPrintProcessor = text(processor);
    info.pDatatype = text(data_type);
    info.Attributes = PRINTER_ATTRIBUTE_LOCAL;
    // The handle AddPrinterA returns is closed when added goes out of scope; null is the failure
    // case.
    Printer added;
    *added.receive() = AddPrinterA(nullptr, 2, reinterpret_cast<BYTE*>(&info));
    return added.get() != nullptr ? 0 : fail("AddPrinterA");
}

int set_default(const char* printer) {
    return SetDefaultPrinterA(printer) ? 0 : fail("SetDefaultPrinterA");
}

// Reads the printer's level-2 record and its full device mode, sets landscape in the device mode,
// and writes the record back pointing at it.
int store_landscape(const char* printer) {
    Printer opened;
    if (!opened.open(printer, PRINTER_ALL_ACCESS)) return fail("OpenPrinterA");

    DWORD needed = 0;
    // The first call only asks for the size, so its failure is expected, and a zero size is the
    // test for real failure.
    GetPrinterA(opened.get(), 2, nullptr, 0, &needed);
    if (needed == 0) return fail("GetPrinterA (size)");
    std::vector<BYTE> details(needed);
    // The record's string pointers point into details, so details must live until SetPrinterA.
    if (!GetPrinterA(opened.get(), 2, details.data(), needed, &needed)) return fail("GetPrinterA");

    std::string name = printer;
    // Mode 0 returns the size of the whole device mode, driver-private bytes included, which is
    // why the buffer is not sizeof(DEVMODEA).
    const LONG settings_size =
        DocumentPropertiesA(nullptr, opened.get(), text(name), nullptr, nullptr, 0);
    if (settings_size <= 0) return fail("DocumentPropertiesA (size)");
    std::vector<BYTE> settings_bytes(static_cast<std::size_t>(settings_size));
    auto* settings = reinterpret_cast<DEVMODEA*>(settings_bytes.data());
    // DM_OUT_BUFFER fills settings with the printer's current device mode.
    if (DocumentPropertiesA(nullptr, opened.get(), text(name), settings, nullptr, DM_OUT_BUFFER) !=
        IDOK)
        return fail("DocumentPropertiesA");
    settings->dmOrientation = DMORIENT_LANDSCAPE;
    // Without the field bit the new orientation would not count as set.
    settings->dmFields |= DM_ORIENTATION;

    auto* info = reinterpret_cast<PRINTER_INFO_2A*>(details.data());
    // The record now points at settings_bytes, which also lives until SetPrinterA.
    info->pDevMode = settings;
    info->pSecurityDescriptor = nullptr;
    // Command 0 means set the record, not run a printer control command.
    return SetPrinterA(opened.get(), 2, details.data(), 0) ? 0 : fail("SetPrinterA");
}

int delete_printer(const char* printer) {
    Printer opened;
    if (!opened.open(printer, PRINTER_ALL_ACCESS)) return fail("OpenPrinterA");
    // The destructor still closes the handle after DeletePrinter.
    return DeletePrinter(opened.get()) ? 0 : fail("DeletePrinter");
}

int list_printers() {
    // Local printers and printer connections both count.
    constexpr DWORD kWhich = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
    DWORD needed = 0;
    DWORD returned = 0;
    EnumPrintersA(kWhich, nullptr, 2, nullptr, 0, &needed, &returned);
    // A zero size means no printers: nothing is printed and the command succeeds.
    if (needed == 0) return 0;
    std::vector<BYTE> buffer(needed);
    if (!EnumPrintersA(kWhich, nullptr, 2, buffer.data(), needed, &needed, &returned))
        return fail("EnumPrintersA");
    const auto* printers = reinterpret_cast<const PRINTER_INFO_2A*>(buffer.data());
    // Each of the returned records prints as name TAB port TAB driver.
    for (DWORD i = 0; i < returned; ++i)
        std::printf("%s\t%s\t%s\n", printers[i].pPrinterName, printers[i].pPortName,
                    printers[i].pDriverName);
    return 0;
}

int print_default() {
    DWORD size = 0;
    // The first call only asks for the size, counting the terminator; zero means no default
    // printer, printed as an empty line.
    GetDefaultPrinterA(nullptr, &size);
    if (size == 0) {
        std::printf("\n");
        return 0;
    }
    std::vector<char> name(size);
    if (!GetDefaultPrinterA(name.data(), &size)) return fail("GetDefaultPrinterA");
    std::printf("%s\n", name.data());
    return 0;
}

int print_page(const char* printer) {
    const HDC dc = CreateDCA(nullptr, printer, nullptr, nullptr);
    if (dc == nullptr) return fail("CreateDCA");
    // Prints "WIDTH HEIGHT" of the whole physical page, unprintable edges included.
    std::printf("%d %d\n", GetDeviceCaps(dc, PHYSICALWIDTH), GetDeviceCaps(dc, PHYSICALHEIGHT));
    DeleteDC(dc);
    return 0;
}

int print_version() {
    OSVERSIONINFOA info{};
    // GetVersionExA needs the size field set before the call.
    info.dwOSVersionInfoSize = sizeof info;
    if (!GetVersionExA(&info)) return fail("GetVersionExA");
    std::printf("%lu %lu.%lu\n", info.dwPlatformId, info.dwMajorVersion, info.dwMinorVersion);
    return 0;
}

// arguments is the exact count required; run receives argv + 2, the first argument after the
// command name.
struct Command {
    const char* name;
    int arguments;
    int (*run)(char** arguments);
};

// The lambdas capture nothing, so they convert to the plain function pointers Command holds; a new
// command needs a row here and a line in kUsage.
const Command kCommands[] = {
    {"add-driver", 2, [](char** a) { return add_driver(a[0], a[1]); }},
    {"add-x86-driver", 2, [](char** a) { return install_driver(kX86, a[0], a[1]); }},
    {"add-printer", 3, [](char** a) { return add_printer(a[0], a[1], a[2]); }},
    {"set-default", 1, [](char** a) { return set_default(a[0]); }},
    {"landscape", 1, [](char** a) { return store_landscape(a[0]); }},
    {"delete-printer", 1, [](char** a) { return delete_printer(a[0]); }},
    {"printers", 0, [](char**) { return list_printers(); }},
    {"default", 0, [](char**) { return print_default(); }},
    {"page", 1, [](char** a) { return print_page(a[0]); }},
    {"version", 0, [](char**) { return print_version(); }},
};

}  // namespace

int main(int argc, char** argv) {
    // Plain line ends, so the tests read the output as Unix text.
    _setmode(_fileno(stdout), _O_BINARY);
    // No command prints usage to stderr and fails; --help prints it to stdout and succeeds.
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0) {
        std::fputs(kUsage, argc < 2 ? stderr : stdout);
        return argc < 2 ? 1 : 0;
    }
    for (const auto& command : kCommands) {
        if (std::strcmp(argv[1], command.name) != 0) continue;
        // A known command with the wrong count fails before running, showing the expected count
        // and the usage.
        if (argc - 2 != command.arguments) {
            std::fprintf(stderr, "wine_setup: %s takes %d argument(s)\n%s", command.name,
                         command.arguments, kUsage);
            return 1;
        }
        return command.run(argv + 2);
    }
    // Reached only when no table entry matches the name.
    std::fprintf(stderr, "wine_setup: unknown command \"%s\"\n%s", argv[1], kUsage);
    return 1;
}
