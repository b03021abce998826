// The marker file's whole-file write, existence test and deletion against the fake file system:
// the bytes they leave, the platform calls they make, and the entries Windows will not let them
// replace or delete.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "fake/fake_windows.h"
#include "files/file_operations.h"
#include "files/marker_content.h"

namespace mirdal {
namespace {

using testing::ElementsAre;

// Every call log checked in this file shows this name as "C:MATRIX.IMP".
const std::string kName = kMarkerFileName;
// MEMOWRIT writes this byte after the content, in its own one-byte WriteFile call.
const std::string kEndOfFile = "\x1A";

// Test names from the cases' own.
template <typename Case>
std::string name_of(const testing::TestParamInfo<Case>& info) {
    // Gives each parameterised test its case label as its name. The labels use only letters,
    // digits and underscores, which gtest test names require.
    return info.param.what;
}

// Bytes from a hex dump such as "4C 61 1A".
std::string from_hex(const std::string& dump) {
    // Reads whitespace-separated tokens, parses each as base 16 and keeps it as one char, so a
    // dump of three pairs gives three bytes.
    std::istringstream pairs(dump);
    std::string bytes;
    std::string pair;
    while (pairs >> pair) bytes.push_back(static_cast<char>(std::stoi(pair, nullptr, 16)));
    return bytes;
}

// ----- whole-file write -----

TEST(MarkerWrite, WritesTheExampleFileInOneCreateTwoWritesAndOneClose) {
    fake::FakeWindows windows;
    // The expected call sequence is one create, the content write, the separate end-of-file write,
    // and one close.
    EXPECT_TRUE(MEMOWRIT(windows, kName, marker_content(850, 1100, 2, "LPT1:")));
    EXPECT_EQ(windows.files.at(kName).bytes,
              from_hex("4C 61 72 67 75 72 61 3A 20 20 38 35 30 0D 0A 41 6C 74 75 72 61 2E 3A 20 31 "
                       "31 30 30 0D 0A 43 6F 72 65 73 2E 2E 3A 20 20 32 0D 0A 50 6F 72 74 61 2E 2E "
                       "3A 20 4C 50 54 31 3A 1A"));
    // ASSERT rather than EXPECT, so the indexed calls()[0..3] below never run on a shorter log.
    ASSERT_THAT(windows.call_names(),
                ElementsAre("CreateFileA", "WriteFile", "WriteFile", "CloseHandle"));
    // The create asks for read and write access, no sharing, creation disposition 2 and normal
    // attributes, in CreateFileA's standard values.
    EXPECT_EQ(windows.calls()[0].arguments,
              "C:MATRIX.IMP, access 0xc0000000, share 0x0, disposition 2, attributes 0x80");
    // The content is 57 bytes, and with the 1-byte end marker the file totals 58 bytes, the length
    // of the dump above.
    EXPECT_EQ(windows.calls()[1].arguments, "C:MATRIX.IMP, 57 bytes");
    EXPECT_EQ(windows.calls()[2].arguments, "C:MATRIX.IMP, 1 bytes");
    EXPECT_EQ(windows.calls()[3].arguments, "C:MATRIX.IMP");
    // open_handles counts the fake's handles of that kind still open; zero shows the close matched
    // the create.
    EXPECT_EQ(windows.open_handles("file"), 0);
}

// The content is 52 bytes before the port, so an empty port gives 52 + 0 + 1 = 53 bytes,
// "LPT1:,LPT2:" gives 52 + 11 + 1 = 64, and "lpt1:" gives 52 + 5 + 1 = 58.
TEST(MarkerWrite, PutsTheEndOfFileByteRightAfterThePort) {
    const struct {
        std::string port;
        std::size_t file_size;
    } cases[] = {{"", 53}, {"LPT1:,LPT2:", 64}, {"lpt1:", 58}};
    for (const auto& c : cases) {
        SCOPED_TRACE("port \"" + c.port + "\"");
        // A fresh fake for each port, so the file and the call log start empty every time.
        fake::FakeWindows windows;
        const std::string content = marker_content(850, 1100, 2, c.port);
        EXPECT_TRUE(MEMOWRIT(windows, kName, content));
        EXPECT_EQ(windows.files.at(kName).bytes, content + kEndOfFile);
        EXPECT_EQ(windows.files.at(kName).bytes.size(), c.file_size);
    }
}

// The old file is longer than the new content. Exact equality shows that no tail of the old bytes
// survives the rewrite.
TEST(MarkerWrite, ReplacesALongerOldFileWhole) {
    fake::FakeWindows windows;
    windows.files[kName].bytes = marker_content(850, 1100, 2, "LPT1:,LPT2:,LPT3:") + kEndOfFile;
    const std::string content = marker_content(612, 792, 2, "LPT2:");
    EXPECT_TRUE(MEMOWRIT(windows, kName, content));
    EXPECT_EQ(windows.files.at(kName).bytes, content + kEndOfFile);
}

TEST(MarkerWrite, ShortWriteIsFalseAndIsStillFollowedByTheEndOfFileByteAndClosed) {
    fake::FakeWindows windows;
    // The fake accepts only 20 bytes, so the content write comes up short and the end byte finds
    // no room.
    windows.disk_space = 20;
    const std::string content = marker_content(850, 1100, 2, "LPT1:");
    EXPECT_FALSE(MEMOWRIT(windows, kName, content));
    // Only the first 20 content bytes land. The end-of-file write is still attempted, with its 1
    // byte, and the handle is still closed.
    EXPECT_EQ(windows.files.at(kName).bytes, content.substr(0, 20));
    ASSERT_THAT(windows.call_names(),
                ElementsAre("CreateFileA", "WriteFile", "WriteFile", "CloseHandle"));
    EXPECT_EQ(windows.calls()[2].arguments, "C:MATRIX.IMP, 1 bytes");
    EXPECT_EQ(windows.open_handles("file"), 0);
}

TEST(MarkerWrite, FailedContentWriteIsFalseAndTheEndOfFileByteStillGoesOut) {
    fake::FakeWindows windows;
    // Makes the first WriteFile, the content write, fail. The file then holds only the end byte,
    // and the answer is false.
    windows.fail("WriteFile", 1);
    EXPECT_FALSE(MEMOWRIT(windows, kName, marker_content(850, 1100, 2, "LPT1:")));
    EXPECT_EQ(windows.files.at(kName).bytes, kEndOfFile);
    EXPECT_EQ(windows.open_handles("file"), 0);
}

TEST(MarkerWrite, FailedEndOfFileByteLeavesTheAnswerTrue) {
    fake::FakeWindows windows;
    // The second WriteFile, for the end byte, fails. The answer stays true because it rests on the
    // content write alone.
    windows.fail("WriteFile", 2);
    const std::string content = marker_content(850, 1100, 2, "LPT1:");
    EXPECT_TRUE(MEMOWRIT(windows, kName, content));
    EXPECT_EQ(windows.files.at(kName).bytes, content);
    EXPECT_EQ(windows.count("CloseHandle"), 1);
}

// An entry already standing at the marker's name before the write, labelled by what.
struct Existing {
    const char* what;
    fake::FileEntry entry;
};

// An earlier marker with another port plus its end byte, so an untouched entry can be told apart
// from a rewritten one.
const std::string kOldContent =
    "Largura:  850\r\nAltura.: 1100\r\nCores..:  2\r\nPorta..: LPT3:\x1A";

class MarkerWriteRefused : public testing::TestWithParam<Existing> {};

// For each of these entries the fake refuses the create. MEMOWRIT then gives false, makes no
// WriteFile or CloseHandle, and leaves the entry's bytes and attributes as they were.
TEST_P(MarkerWriteRefused, IsFalseLeavesTheEntryUnchangedAndWritesAndClosesNothing) {
    fake::FakeWindows windows;
    windows.files[kName] = GetParam().entry;
    EXPECT_FALSE(MEMOWRIT(windows, kName, marker_content(850, 1100, 2, "LPT1:")));
    EXPECT_EQ(windows.files.at(kName).bytes, GetParam().entry.bytes);
    EXPECT_EQ(windows.files.at(kName).attributes, GetParam().entry.attributes);
    EXPECT_THAT(windows.call_names(), ElementsAre("CreateFileA"));
}

INSTANTIATE_TEST_SUITE_P(
    Entries, MarkerWriteRefused,
    testing::Values(Existing{"read_only", {kOldContent, win::kFileAttributeReadonly}},
                    Existing{"hidden", {kOldContent, win::kFileAttributeHidden}},
                    Existing{"system", {kOldContent, win::kFileAttributeSystem}},
                    Existing{"directory", {"", win::kFileAttributeDirectory}},
                    Existing{"held_open", {kOldContent, win::kFileAttributeNormal, true}}),
    name_of<Existing>);

// ----- existence test -----

struct Search {
    const char* what;
    // The first of these is stored as the file that FindFirstFileA finds; the rest are queued for
    // FindNextFileA, in order.
    std::vector<win::DWORD> matches;  // attributes of the entries found, in search order
    bool exists;
    // The number of FindNextFileA calls expected before FILE gives its answer.
    int next_calls;
};

class MarkerExists : public testing::TestWithParam<Search> {};

TEST_P(MarkerExists, CountsOnlyEntriesThatAreNotDirectoriesHiddenOrSystem) {
    const Search& c = GetParam();
    fake::FakeWindows windows;
    // Entry 0 becomes the stored file, and every later one is appended to further_matches behind
    // it.
    for (std::size_t i = 0; i < c.matches.size(); ++i) {
        const fake::FileEntry entry{kOldContent, c.matches[i]};
        if (i == 0) {
            windows.files[kName] = entry;
        } else {
            windows.further_matches[kName].push_back(entry);
        }
    }
    // FILE answers true at the first entry found without the directory, hidden or system bit. For
    // example, hidden, directory, archive gives true after 2 FindNextFileA calls, while three
    // passed-over entries take 3 calls, the last finding nothing.
    EXPECT_EQ(FILE(windows, kName), c.exists);
    ASSERT_EQ(windows.count("FindFirstFileA"), 1);
    EXPECT_EQ(windows.calls_of("FindFirstFileA").front().arguments, "C:MATRIX.IMP");
    EXPECT_EQ(windows.count("FindNextFileA"), c.next_calls);
    // Nothing to close when nothing was found.
    EXPECT_EQ(windows.count("FindClose"), c.matches.empty() ? 0 : 1);
    EXPECT_EQ(windows.open_handles("search"), 0);
}

// The archive bit, which must not keep an entry from counting as the marker.
constexpr win::DWORD kArchive = 0x20;

// Read-only, alone or with archive, still counts as existing; hidden, system or directory, alone
// or combined, does not.
INSTANTIATE_TEST_SUITE_P(
    Entries, MarkerExists,
    testing::Values(
        Search{"nothing", {}, false, 0}, Search{"normal", {win::kFileAttributeNormal}, true, 0},
        Search{"read_only", {win::kFileAttributeReadonly}, true, 0},
        Search{"read_only_archive", {win::kFileAttributeReadonly | kArchive}, true, 0},
        Search{"hidden", {win::kFileAttributeHidden}, false, 1},
        Search{"system", {win::kFileAttributeSystem}, false, 1},
        Search{"directory", {win::kFileAttributeDirectory}, false, 1},
        Search{"hidden_read_only",
               {win::kFileAttributeHidden | win::kFileAttributeReadonly},
               false,
               1},
        Search{"file_after_passed_over",
               {win::kFileAttributeHidden, win::kFileAttributeDirectory, kArchive},
               true,
               2},
        Search{"all_passed_over",
               {win::kFileAttributeSystem, win::kFileAttributeDirectory, win::kFileAttributeHidden},
               false,
               3}),
    name_of<Search>);

// ----- deletion -----

struct Deletion {
    const char* what;
    bool present;
    // When false, no entry is placed, so the marker is missing.
    fake::FileEntry entry;
    // The expected FERASE answer: 0 when the entry was deleted, -1 otherwise.
    int result;
};

class MarkerErase : public testing::TestWithParam<Deletion> {};

TEST_P(MarkerErase, DeletesWithOneCallOrLeavesTheEntry) {
    const Deletion& c = GetParam();
    fake::FakeWindows windows;
    if (c.present) windows.files[kName] = c.entry;
    // FERASE makes exactly one DeleteFileA call, with no existence test first.
    EXPECT_EQ(FERASE(windows, kName), c.result);
    ASSERT_THAT(windows.call_names(), ElementsAre("DeleteFileA"));
    EXPECT_EQ(windows.calls()[0].arguments, "C:MATRIX.IMP");
    // The entry survives only when it was present and the deletion gave a nonzero answer.
    EXPECT_EQ(windows.files.count(kName), c.present && c.result != 0 ? 1u : 0u);
}

// A missing file and read-only, held-open or directory entries all give -1, and the fake's
// DeleteFileA leaves each present one in place.
INSTANTIATE_TEST_SUITE_P(
    Entries, MarkerErase,
    testing::Values(Deletion{"normal", true, {kOldContent, win::kFileAttributeNormal}, 0},
                    Deletion{"missing", false, {}, -1},
                    Deletion{"read_only", true, {kOldContent, win::kFileAttributeReadonly}, -1},
                    Deletion{"held_open", true, {kOldContent, win::kFileAttributeNormal, true}, -1},
                    Deletion{"directory", true, {"", win::kFileAttributeDirectory}, -1}),
    name_of<Deletion>);

}  // namespace
}  // namespace mirdal
