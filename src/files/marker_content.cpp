#include "files/marker_content.h"

#include "files/fixed_width_number.h"

namespace mirdal {

std::string marker_content(int width, int height, int colours, const std::string& port) {
    // Explicit CR LF: the bytes are the same whatever the build's idea of a line end.
    std::string content = "Largura:" + STR(width, 5) + "\r\n";
    content += "Altura.:" + STR(height, 5) + "\r\n";
    content += "Cores..:" + STR(colours, 3) + "\r\n";
    content += "Porta..: " + port;
    return content;
}

}  // namespace mirdal
