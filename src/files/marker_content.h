// The marker file: its name and its content. The file's presence says the default printer was
// judged a matrix printer at the last run; its four lines say on what facts.
#pragma once

#include <string>

namespace mirdal {

// Drive-relative on purpose: it resolves in the current directory of drive C. Passed to the
// platform exactly as it stands.
inline constexpr char kMarkerFileName[] = "C:MATRIX.IMP";
static_assert(sizeof(kMarkerFileName) == 12 + 1);

// The four labelled lines, CR LF after the first three and nothing after the port, which is
// written byte for byte as the print system reported it. The whole-file write adds the
// end-of-file byte.
std::string marker_content(int width, int height, int colours, const std::string& port);

}  // namespace mirdal
