// The fixed-width number: field width kept whatever the value.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "files/fixed_width_number.h"

namespace mirdal {
namespace {

// One row of the table: STR must turn value into exactly field, and in every row field is exactly
// width characters long.
struct NumberCase {
    int value;
    int width;
    std::string field;
};

class FixedWidthNumber : public testing::TestWithParam<NumberCase> {};

TEST_P(FixedWidthNumber, FillsItsFieldExactly) {
    const NumberCase& c = GetParam();
    EXPECT_EQ(STR(c.value, c.width), c.field);
}

// Values that fit are right-aligned with leading spaces and the minus sign placed just before the
// digits. A value whose digits plus sign need more than width becomes width asterisks: for
// example, -10000 needs six characters in a field of five, so it gives "*****".
INSTANTIATE_TEST_SUITE_P(
    Values, FixedWidthNumber,
    testing::Values(NumberCase{850, 5, "  850"}, NumberCase{1100, 5, " 1100"},
                    NumberCase{0, 5, "    0"}, NumberCase{2, 3, "  2"},
                    NumberCase{-1, 3, " -1"},  // sign right before the first digit
                    NumberCase{99999, 5, "99999"}, NumberCase{100000, 5, "*****"},
                    NumberCase{-9999, 5, "-9999"}, NumberCase{-10000, 5, "*****"},
                    NumberCase{-99, 3, "-99"}, NumberCase{-100, 3, "***"},
                    NumberCase{-1, 1, "*"},  // the sign alone overflows
                    NumberCase{INT_MIN, 11, "-2147483648"}, NumberCase{INT_MIN, 5, "*****"},
                    NumberCase{INT_MAX, 12, "  2147483647"}));

}  // namespace
}  // namespace mirdal
