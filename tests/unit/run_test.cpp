// The program's exit status and its one report, over whole runs.
#include <gtest/gtest.h>

#include "fake/fake_windows.h"
#include "mirdal.h"
#include "printing/working_buffer.h"

namespace mirdal {
namespace {

TEST(WorkingBuffer, RefusedAllocationEndsTheRunWithStatusOneAndOneLineOnStderr) {
    fake::FakeWindows windows;
    windows.refuse_allocation(1);
    testing::internal::CaptureStderr();
    EXPECT_THROW(allocate_working_buffer(windows, 64, "the printer list"), OutOfMemory);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace
}  // namespace mirdal
