// A file or search handle from the platform, given back exactly once, with the call that gives
// back that kind, when its owner goes; an invalid handle is never given back.
#pragma once

#include "platform/windows_api.h"

namespace mirdal {

template <win::BOOL (win::WindowsApi::*Close)(win::HANDLE)>
class OwnedHandle {
public:
    OwnedHandle(win::WindowsApi& api, win::HANDLE handle) : api_(api), handle_(handle) {}
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;
    ~OwnedHandle() {
        if (is_open()) (api_.*Close)(handle_);
    }

    bool is_open() const { return handle_ != win::kInvalidHandleValue; }
    win::HANDLE get() const { return handle_; }

private:
    win::WindowsApi& api_;
    win::HANDLE handle_;
};

using FileHandle = OwnedHandle<&win::WindowsApi::CloseHandle>;
using SearchHandle = OwnedHandle<&win::WindowsApi::FindClose>;

}  // namespace mirdal
