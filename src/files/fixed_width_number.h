// Numbers as the program writes them into texts: right-justified in a field of fixed width.
#pragma once

#include <string>

namespace mirdal {

// `value` right-justified in `width` bytes, blanks on the left, "-" just before the first digit of
// a negative value. A value whose digits and sign need more than `width` bytes gives `width`
// asterisks instead, so the field never grows and never shows a cut-off number.
std::string STR(int value, int width);

}  // namespace mirdal
