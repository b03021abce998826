#include "files/fixed_width_number.h"

#include <algorithm>
#include <cstddef>

namespace mirdal {

std::string STR(int value, int width) {
    const auto field = static_cast<std::size_t>(std::max(width, 0));
    // std::to_string is locale-free and writes the most negative int without overflow.
    const std::string digits = std::to_string(value);
    if (digits.size() > field) return std::string(field, '*');
    return std::string(field - digits.size(), ' ') + digits;
}

}  // namespace mirdal
