// Version, run-time loading, profile and spooler calls of the fake.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "fake/fake_windows.h"

namespace mirdal::fake {
namespace {

std::string shown(const char* text) { return text ? "\"" + std::string(text) + "\"" : "null"; }

bool same_ignoring_case(const std::string& a, const std::string& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

// Lays records out as the spooler does: the records from the start of the caller's buffer, the
// texts they point to packed from its end. Without a buffer it only adds up the bytes the texts
// take.
class Packer {
public:
    Packer() = default;
    Packer(win::BYTE* buffer, std::size_t size) : buffer_(buffer), end_(size) {}

    char* put(const std::string& text) {
        text_bytes_ += text.size() + 1;
        if (!buffer_) return nullptr;
        end_ -= text.size() + 1;
        char* at = reinterpret_cast<char*>(buffer_ + end_);
        std::memcpy(at, text.c_str(), text.size() + 1);
        return at;
    }
    std::size_t text_bytes() const { return text_bytes_; }

private:
    win::BYTE* buffer_ = nullptr;
    std::size_t end_ = 0;
    std::size_t text_bytes_ = 0;
};

void fill(const Printer& printer, Packer& texts, win::PRINTER_INFO_2A& record) {
    record = {};
    record.pPrinterName = texts.put(printer.name);
    record.pShareName = texts.put("");
    record.pPortName = printer.null_port ? nullptr : texts.put(printer.port);
    record.pDriverName = printer.null_driver ? nullptr : texts.put(printer.driver);
    record.pPrintProcessor = texts.put("WinPrint");
    record.pDatatype = texts.put("RAW");
    record.Attributes = printer.attributes;
}

void fill(const Printer& printer, Packer& texts, win::PRINTER_INFO_4A& record) {
    record = {};
    record.pPrinterName = texts.put(printer.name);
    record.Attributes = printer.attributes;
}

void fill(const Printer& printer, Packer& texts, win::PRINTER_INFO_5A& record) {
    record = {};
    record.pPrinterName = texts.put(printer.name);
    record.pPortName = texts.put(printer.port);
    record.Attributes = printer.attributes;
    record.DeviceNotSelectedTimeout = 15000;
    record.TransmissionRetryTimeout = 45000;
}

// The spooler's two-call protocol: the bytes needed always reported; the records written only into
// a buffer that takes them all, else the call fails.
template <typename Record>
win::BOOL pack(const std::vector<Printer>& printers, win::BYTE* buffer, win::DWORD size,
               win::DWORD* needed, win::DWORD* returned) {
    Packer measure;
    Record record;
    for (const auto& printer : printers) fill(printer, measure, record);
    *needed = static_cast<win::DWORD>(printers.size() * sizeof(Record) + measure.text_bytes());
    if (returned) *returned = 0;
    if (printers.empty()) return 1;
    if (!buffer || size < *needed) return 0;

    Packer texts(buffer, size);
    for (std::size_t i = 0; i < printers.size(); ++i) {
        fill(printers[i], texts, record);
        std::memcpy(buffer + i * sizeof(Record), &record, sizeof(Record));
    }
    if (returned) *returned = static_cast<win::DWORD>(printers.size());
    return 1;
}

win::BOOL pack_level(win::DWORD level, const std::vector<Printer>& printers, win::BYTE* buffer,
                     win::DWORD size, win::DWORD* needed, win::DWORD* returned) {
    switch (level) {
        case 2:
            return pack<win::PRINTER_INFO_2A>(printers, buffer, size, needed, returned);
        case 4:
            return pack<win::PRINTER_INFO_4A>(printers, buffer, size, needed, returned);
        case 5:
            return pack<win::PRINTER_INFO_5A>(printers, buffer, size, needed, returned);
        default:
            return 0;
    }
}

// A printer connection carries the network bit without the local one; every other printer is
// local.
bool is_connection(const Printer& printer) {
    return (printer.attributes & win::kPrinterAttributeNetwork) &&
           !(printer.attributes & win::kPrinterAttributeLocal);
}

}  // namespace

win::BOOL FakeWindows::GetVersionExA(win::OSVERSIONINFOA* info) {
    if (record("GetVersionExA", std::to_string(info->dwOSVersionInfoSize))) return 0;
    if (info->dwOSVersionInfoSize != sizeof(win::OSVERSIONINFOA)) return 0;
    *info = version;
    info->dwOSVersionInfoSize = sizeof(win::OSVERSIONINFOA);
    return 1;
}

// Only "winspool.drv" loads, as a handle of kind "library".
win::HMODULE FakeWindows::LoadLibraryA(const char* file) {
    if (record("LoadLibraryA", shown(file)) || !file) return nullptr;
    if (!winspool_loads || !same_ignoring_case(file, "winspool.drv")) return nullptr;
    return static_cast<win::HMODULE>(open_handle("library", file));
}

win::FARPROC FakeWindows::GetProcAddress(win::HMODULE module, const char* name) {
    if (record("GetProcAddress", shown(name)) || !handle_target(module, "library")) return nullptr;
    if (!name || std::strcmp(name, "GetDefaultPrinterA") != 0 || !winspool_has_default_printer) {
        return nullptr;
    }
    // By way of the one function type that converts to any other without a warning.
    return reinterpret_cast<win::FARPROC>(
        reinterpret_cast<void (*)()>(&exported_GetDefaultPrinterA));
}

win::BOOL FakeWindows::FreeLibrary(win::HMODULE module) {
    const std::string* file = handle_target(module, "library");
    if (record("FreeLibrary", file ? *file : "(not a loaded library)") || !file) return 0;
    close_handle(module);
    return 1;
}

// As GetDefaultPrinterA does: the name and its NUL only into a count that takes them both, and the
// count then the name's length plus one; a count too small is told the size it needs.
win::BOOL MIRDAL_WINAPI FakeWindows::exported_GetDefaultPrinterA(char* buffer, win::DWORD* count) {
    FakeWindows* self = current();
    if (!self || self->record("GetDefaultPrinterA", count ? std::to_string(*count) : "null")) {
        return 0;
    }
    if (!count || self->default_printer.empty()) return 0;
    const std::string& name = self->default_printer;
    const auto with_nul = static_cast<win::DWORD>(name.size() + 1);
    if (!buffer || *count < with_nul) {
        *count = with_nul;
        return 0;
    }
    std::memcpy(buffer, name.c_str(), with_nul);
    *count = self->default_printer_count.value_or(with_nul);
    return 1;
}

// The value, or the fallback when there is none, cut to capacity - 1 bytes and a NUL; the answer
// is the number of bytes copied.
win::DWORD FakeWindows::GetProfileStringA(const char* section, const char* key,
                                          const char* fallback, char* out, win::DWORD capacity) {
    const std::string arguments = shown(section) + ", " + shown(key) + ", " + shown(fallback) +
                                  ", " + std::to_string(capacity);
    if (record("GetProfileStringA", arguments) || capacity == 0) return 0;
    std::string value = fallback ? fallback : "";
    if (const auto found = profile.find(section ? section : ""); found != profile.end()) {
        if (const auto entry = found->second.find(key ? key : ""); entry != found->second.end()) {
            value = entry->second;
        }
    }
    const std::size_t copied = std::min<std::size_t>(value.size(), capacity - 1);
    std::memcpy(out, value.data(), copied);
    out[copied] = '\0';
    return static_cast<win::DWORD>(copied);
}

int FakeWindows::lstrlenA(const char* text) {
    record("lstrlenA", shown(text));
    return text ? static_cast<int>(std::strlen(text)) : 0;
}

// PRINTER_ENUM_DEFAULT: the default printer alone (as listed, or with the list's defaults when it
// is not). PRINTER_ENUM_LOCAL and PRINTER_ENUM_CONNECTIONS: the local printers, the connections,
// or with both every printer, in list order. Windows 9x has no level 4.
win::BOOL FakeWindows::EnumPrintersA(win::DWORD flags, const char* server, win::DWORD level,
                                     win::BYTE* buffer, win::DWORD size, win::DWORD* needed,
                                     win::DWORD* returned) {
    const std::string arguments = "flags=" + std::to_string(flags) + " server=" + shown(server) +
                                  " level=" + std::to_string(level) +
                                  " size=" + std::to_string(size);
    *needed = 0;
    *returned = 0;
    if (record("EnumPrintersA", arguments) || server) return 0;
    if (level == 4 && version.dwPlatformId != win::kVerPlatformWin32Nt) return 0;

    std::vector<Printer> chosen;
    if (flags & win::kPrinterEnumDefault) {
        if (!default_printer.empty()) {
            const auto listed = std::find_if(printers.begin(), printers.end(), [&](const auto& p) {
                return p.name == default_printer;
            });
            chosen.push_back(listed != printers.end() ? *listed : Printer{.name = default_printer});
        }
    } else {
        for (const auto& printer : printers) {
            const bool wanted = is_connection(printer) ? flags & win::kPrinterEnumConnections
                                                       : flags & win::kPrinterEnumLocal;
            if (wanted) chosen.push_back(printer);
        }
    }
    if (!pack_level(level, chosen, buffer, size, needed, returned)) return 0;
    if (buffer && tamper_with_spooler_answer)
        tamper_with_spooler_answer(level, buffer, size, returned);
    return 1;
}

// Opens a handle of kind "printer" whose target is the printer's name, for a listed printer that
// opens.
win::BOOL FakeWindows::OpenPrinterA(const char* name, win::HANDLE* printer) {
    const std::string wanted = name ? name : "";
    if (record("OpenPrinterA", wanted)) return 0;
    for (const auto& listed : printers) {
        if (listed.name == wanted && listed.opens) {
            *printer = open_handle("printer", wanted);
            return 1;
        }
    }
    return 0;
}

// Level 2 only, for the first listed printer of the handle's name that opens, with that printer's
// switches: its details sized at 0 bytes, a failing read, null port or driver texts.
win::BOOL FakeWindows::GetPrinterA(win::HANDLE handle, win::DWORD level, win::BYTE* buffer,
                                   win::DWORD size, win::DWORD* needed) {
    const std::string* name = handle_target(handle, "printer");
    const std::string arguments = (name ? *name : "(not an open printer)") +
                                  " level=" + std::to_string(level) +
                                  " size=" + std::to_string(size);
    *needed = 0;
    if (record("GetPrinterA", arguments) || !name || level != 2) return 0;
    const auto printer = std::find_if(printers.begin(), printers.end(),
                                      [&](const auto& p) { return p.name == *name && p.opens; });
    if (printer == printers.end() || printer->details_sized_zero) return 0;
    if (!pack_level(level, {*printer}, buffer, size, needed, nullptr)) return 0;
    if (printer->details_read_fails) return 0;
    if (tamper_with_spooler_answer) tamper_with_spooler_answer(level, buffer, size, nullptr);
    return 1;
}

win::BOOL FakeWindows::ClosePrinter(win::HANDLE printer) {
    const std::string* name = handle_target(printer, "printer");
    if (record("ClosePrinter", name ? *name : "(not an open printer)") || !name) return 0;
    close_handle(printer);
    return 1;
}

}  // namespace mirdal::fake
