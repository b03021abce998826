#include "printing/default_printer.h"

#include <cstring>
#include <optional>

#include "printing/spooler_buffer.h"

namespace mirdal {
namespace {

// 256 bytes, of which every way is given 255 with the NUL: so the longest name is 254 bytes.
constexpr std::size_t kNameBufferSize = 256;
constexpr win::DWORD kNameCapacity = 255;

// "winspool.drv" as loaded for one lookup, freed once when the lookup is done with it.
class LoadedLibrary {
public:
    LoadedLibrary(win::WindowsApi& api, const char* file)
        : api_(api), module_(api.LoadLibraryA(file)) {}
    LoadedLibrary(const LoadedLibrary&) = delete;
    LoadedLibrary& operator=(const LoadedLibrary&) = delete;
    ~LoadedLibrary() {
        if (module_) api_.FreeLibrary(module_);
    }

    win::HMODULE get() const { return module_; }

private:
    win::WindowsApi& api_;
    win::HMODULE module_;
};

// NT 5 and later: the spooler's own operation. It is looked up at run time because NT 4 and
// Windows 9x lack it, and linking it would stop the program from loading there.
std::optional<std::size_t> spooler_way(win::WindowsApi& api, char* name) {
    const LoadedLibrary winspool(api, "winspool.drv");
    if (!winspool.get()) return std::nullopt;
    const win::FARPROC found = api.GetProcAddress(winspool.get(), "GetDefaultPrinterA");
    if (!found) return std::nullopt;
    // By way of the one function type that converts to any other without a warning.
    const auto get_default_printer =
        reinterpret_cast<win::GetDefaultPrinterA_t>(reinterpret_cast<void (*)()>(found));

    win::DWORD count = kNameCapacity;
    // The count is the name's length with its NUL; one outside 1 to the capacity is not believed.
    if (!get_default_printer(name, &count) || count < 1 || count > kNameCapacity) {
        return std::nullopt;
    }
    // Nor is a count that runs past the name's NUL: every later call takes the name as a C text,
    // so bytes behind the NUL would only make it differ from the printer list's names.
    const void* end = std::memchr(name, '\0', count - 1);
    return end ? static_cast<const char*>(end) - name : count - 1;
}

// Every platform: the "device" value of the profile's "windows" section, "name,driver,port".
std::optional<std::size_t> profile_way(win::WindowsApi& api, char* name) {
    const win::DWORD copied = api.GetProfileStringA("windows", "device", "", name, kNameCapacity);
    if (copied == 0 || copied >= kNameCapacity) return std::nullopt;
    const void* comma = std::memchr(name, ',', copied);
    return comma ? static_cast<const char*>(comma) - name : copied;
}

// Windows 9x, when its profile names no printer: the spooler's default printer record.
std::optional<std::size_t> enumeration_way(win::WindowsApi& api, char* name) {
    constexpr win::DWORD kLevel = 2;
    win::DWORD needed = 0;
    win::DWORD count = 0;
    api.EnumPrintersA(win::kPrinterEnumDefault, nullptr, kLevel, nullptr, 0, &needed, &count);
    if (needed == 0) return std::nullopt;

    SpoolerBuffer buffer(api, needed, "the default printer's record");
    if (!api.EnumPrintersA(win::kPrinterEnumDefault, nullptr, kLevel, buffer.data(), buffer.size(),
                           &needed, &count) ||
        buffer.whole_records<win::PRINTER_INFO_2A>(count) == 0) {
        return std::nullopt;
    }
    const char* found = buffer.record<win::PRINTER_INFO_2A>(0).pPrinterName;
    if (!buffer.holds_text(found)) return std::nullopt;
    const int length = api.lstrlenA(found);
    if (length < 1 || length >= static_cast<int>(kNameCapacity)) return std::nullopt;
    std::memcpy(name, found, static_cast<std::size_t>(length));
    return length;
}

// The ways in their order for the platform, each tried only when those before it failed.
std::optional<std::size_t> look_up_default_printer(win::WindowsApi& api, char* name) {
    win::OSVERSIONINFOA version{};
    version.dwOSVersionInfoSize = sizeof version;
    // A failed query leaves the record zeroed: an unknown platform, which gets the profile alone.
    if (!api.GetVersionExA(&version)) version = {};

    const bool nt_family = version.dwPlatformId == win::kVerPlatformWin32Nt;
    if (nt_family && version.dwMajorVersion >= 5) {
        if (auto length = spooler_way(api, name)) return length;
    }
    if (auto length = profile_way(api, name)) return length;
    if (version.dwPlatformId == win::kVerPlatformWin32Windows) return enumeration_way(api, name);
    return std::nullopt;
}

}  // namespace

std::string GETDEFAULTPRINTER(win::WindowsApi& api) {
    char name[kNameBufferSize] = {};
    const auto length = look_up_default_printer(api, name);
    return length ? std::string(name, *length) : std::string();
}

}  // namespace mirdal
