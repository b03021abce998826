// A printer opened with the spooler's default access, closed exactly once when the owner goes, and
// only when it did open.
#pragma once

#include <string>

#include "platform/windows_api.h"

namespace mirdal {

class PrinterHandle {
public:
    PrinterHandle(win::WindowsApi& api, const std::string& name) : api_(api) {
        opened_ = api_.OpenPrinterA(name.c_str(), &handle_) != 0;
    }
    PrinterHandle(const PrinterHandle&) = delete;
    PrinterHandle& operator=(const PrinterHandle&) = delete;
    ~PrinterHandle() {
        if (opened_) api_.ClosePrinter(handle_);
    }

    bool opened() const { return opened_; }
    win::HANDLE get() const { return handle_; }

private:
    win::WindowsApi& api_;
    win::HANDLE handle_ = nullptr;
    bool opened_ = false;
};

}  // namespace mirdal
