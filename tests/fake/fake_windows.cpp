/*
 * Implements the fake's bookkeeping: the call log, the planned failures, working-buffer allocation
 * and the handle table. Every faked call goes through record, which logs it, counts it per
 * function name and checks the plans set by fail, fail_always and run_out_of_memory_in to decide
 * whether that call fails or throws. Handles are made-up addresses kept in a map with their kind
 * and target, and open_handles counts the ones still there. The most recently constructed fake is
 * what current() returns until it is destroyed.
 */
#include "fake/fake_windows.h"

#include <algorithm>
#include <cstdint>
#include <new>

namespace mirdal::fake {
namespace {
// One pointer shared by all instances; each constructor overwrites it, so the last fake built
// wins.
FakeWindows* current_fake = nullptr;
}

FakeWindows::FakeWindows() {
    set_version(win::kVerPlatformWin32Nt, 5, 1);
    // One reading to start with, so GetLocalTime has an answer before a test sets any.
    clock.push_back(win::SYSTEMTIME{2010, 11, 2, 9, 14, 5, 9, 0});
    current_fake = this;
}

FakeWindows::~FakeWindows() {
    // Cleared only if this fake is still current, so destroying an older fake leaves a newer one
    // reachable.
    if (current_fake == this) current_fake = nullptr;
}

FakeWindows* FakeWindows::current() { return current_fake; }

void FakeWindows::set_version(win::DWORD platform_id, win::DWORD major, win::DWORD minor) {
    // Zeroed first, so fields not set below stay 0 when a test changes the version.
    version = {};
    version.dwOSVersionInfoSize = sizeof(win::OSVERSIONINFOA);
    version.dwPlatformId = platform_id;
    version.dwMajorVersion = major;
    version.dwMinorVersion = minor;
}

std::vector<std::string> FakeWindows::call_names() const {
    std::vector<std::string> names;
    for (const auto& call : calls_) names.push_back(call.function);
    return names;
}

int FakeWindows::count(const std::string& function) const {
    return static_cast<int>(std::count_if(calls_.begin(), calls_.end(),
                                          [&](const Call& c) { return c.function == function; }));
}

std::vector<Call> FakeWindows::calls_of(const std::string& function) const {
    std::vector<Call> found;
    std::copy_if(calls_.begin(), calls_.end(), std::back_inserter(found),
                 [&](const Call& c) { return c.function == function; });
    return found;
}

int FakeWindows::open_handles(const std::string& kind) const {
    return static_cast<int>(std::count_if(handles_.begin(), handles_.end(),
                                          [&](const auto& h) { return h.second.kind == kind; }));
}

void FakeWindows::fail(const std::string& function, int occurrence) {
    // Occurrences are 1-based and matched against the per-function count in record; several can be
    // planned for one function.
    failures_[function].insert(occurrence);
}

void FakeWindows::fail_always(const std::string& function) { always_failing_.insert(function); }

void FakeWindows::refuse_allocation(int occurrence) { refused_allocations_.insert(occurrence); }

void FakeWindows::run_out_of_memory_in(const std::string& function, int occurrence) {
    out_of_memory_in_[function].insert(occurrence);
}

bool FakeWindows::record(const std::string& function, const std::string& arguments) {
    calls_.push_back({function, arguments});
    // The call is logged and counted before any fault is applied, so a call that throws still
    // shows in calls().
    const int nth = ++call_counts_[function];
    // The out-of-memory plan is checked first, so it wins over a failure planned for the same
    // occurrence.
    if (out_of_memory_in_[function].count(nth) > 0) throw std::bad_alloc();
    return always_failing_.count(function) > 0 || failures_[function].count(nth) > 0;
}

std::unique_ptr<std::byte[]> FakeWindows::allocate(std::size_t bytes) {
    // This counter is separate from record's count for "allocate". Only refuse_allocation can
    // refuse here, because record's failure answer is ignored. A run_out_of_memory_in plan for
    // "allocate" still throws from record.
    const int nth = ++allocations_;
    record("allocate", std::to_string(bytes));
    // A refused allocation still appears in the log.
    if (refused_allocations_.count(nth) > 0) return nullptr;
    auto memory = std::unique_ptr<std::byte[]>(new std::byte[bytes]);
    // The stale pattern repeats across the buffer: 3 stale bytes in a 7-byte buffer give pattern
    // bytes 0,1,2,0,1,2,0. With no pattern the new bytes stay uninitialised.
    for (std::size_t i = 0; i < bytes && !stale_memory.empty(); ++i) {
        memory[i] = stale_memory[i % stale_memory.size()];
    }
    return memory;
}

void* FakeWindows::open_handle(const std::string& kind, std::string what) {
    // Handles start at 0x1000 and step by 0x10. They are never reused, so a closed handle can't
    // alias a later one.
    void* handle = reinterpret_cast<void*>(next_handle_);
    next_handle_ += 0x10;
    handles_[handle] = {kind, std::move(what)};
    return handle;
}

const std::string* FakeWindows::handle_target(void* handle, const std::string& kind) const {
    const auto found = handles_.find(handle);
    // A handle open under another kind is treated like one that isn't open at all.
    if (found == handles_.end() || found->second.kind != kind) return nullptr;
    return &found->second.target;
}

// Erasing by key, so closing an unknown or already closed handle does nothing.
void FakeWindows::close_handle(void* handle) { handles_.erase(handle); }

}  // namespace mirdal::fake
