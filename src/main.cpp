// The Windows entry point. The command line has no meaning for the program and is not looked at.
#include "mirdal.h"
#include "platform/windows_api.h"

int main() {
    const auto api = mirdal::win::make_windows_api();
    return mirdal::run(*api);
}
