/*
 * Deletes the named file through the seam and turns the platform's success into 0 and its failure
 * into -1.
 */
#include "files/file_operations.h"

namespace mirdal {

int FERASE(win::WindowsApi& api, const std::string& name) {
    return api.DeleteFileA(name.c_str()) ? 0 : -1;
}

}  // namespace mirdal
