// The marker file's content, byte for byte, for the values a run can hand it.
#include <gtest/gtest.h>

#include <string>

#include "files/marker_content.h"

namespace mirdal {
namespace {

// One case: what becomes the generated test's name, width, height and colours fill the three
// numeric lines, and port fills the last line.
struct ContentCase {
    const char* what;
    int width;
    int height;
    int colours;
    // The port is copied into the content byte for byte, whether it is empty, lower case, a
    // comma-joined list or holds bytes above 127.
    std::string port;
    std::string content;
};

class MarkerContent : public testing::TestWithParam<ContentCase> {};

// The expected strings show the fixed layout. Each label is followed by a right-aligned field of
// five, five and three characters, the lines are joined by CR LF, and nothing follows the port. A
// number too wide for its field turns the whole field to asterisks. For example, -100 needs four
// characters in a field of three, so it gives "***", while -99 still fits.
TEST_P(MarkerContent, IsTheFourLabelledLines) {
    const ContentCase& c = GetParam();
    EXPECT_EQ(marker_content(c.width, c.height, c.colours, c.port), c.content);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, MarkerContent,
    testing::Values(
        ContentCase{"typical", 850, 1100, 2, "LPT1:",
                    "Largura:  850\r\nAltura.: 1100\r\nCores..:  2\r\nPorta..: LPT1:"},
        ContentCase{"no_device_context", 0, 0, 0, "LPT1:",
                    "Largura:    0\r\nAltura.:    0\r\nCores..:  0\r\nPorta..: LPT1:"},
        ContentCase{"many_colours", 612, 792, -1, "LPT1:",
                    "Largura:  612\r\nAltura.:  792\r\nCores..: -1\r\nPorta..: LPT1:"},
        ContentCase{"fields_overflow", -10000, -99999, -100, "LPT1:",
                    "Largura:*****\r\nAltura.:*****\r\nCores..:***\r\nPorta..: LPT1:"},
        ContentCase{"widest_that_fit", -9999, -9999, -99, "LPT1:",
                    "Largura:-9999\r\nAltura.:-9999\r\nCores..:-99\r\nPorta..: LPT1:"},
        ContentCase{"pooled_port", 850, 1100, 2, "LPT1:,LPT2:",
                    "Largura:  850\r\nAltura.: 1100\r\nCores..:  2\r\nPorta..: LPT1:,LPT2:"},
        ContentCase{"lower_case_port", 850, 1100, 2, "lpt2:",
                    "Largura:  850\r\nAltura.: 1100\r\nCores..:  2\r\nPorta..: lpt2:"},
        ContentCase{"empty_port", 850, 1100, 2, "",
                    "Largura:  850\r\nAltura.: 1100\r\nCores..:  2\r\nPorta..: "},
        ContentCase{"eight_bit_port", 850, 1100, 2, "LPT1:\xE7\x80",
                    "Largura:  850\r\nAltura.: 1100\r\nCores..:  2\r\nPorta..: LPT1:\xE7\x80"}),
    [](const testing::TestParamInfo<ContentCase>& info) { return std::string(info.param.what); });
// clang-format on

}  // namespace
}  // namespace mirdal
