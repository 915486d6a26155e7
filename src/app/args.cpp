// The program's command-line check.
#include "app/args.h"

#include <cstring>

bool IsScenePath(const char* path) {
    const size_t n = std::strlen(path);
    return n > 4 && std::strcmp(path + n - 4, ".pvn") == 0;
}
