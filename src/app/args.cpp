// The program's command-line check.
#include "app/args.h"

#include <cstring>
#include <fcntl.h>
#include <unistd.h>

// Judges a path in two steps: its spelling first, then a trial open.
bool IsScenePath(const char* path) {
    const size_t n = std::strlen(path);
    // n > 4 is tested first, so path + n - 4 stays inside the string.
    return n > 4 && std::strcmp(path + n - 4, ".pvn") == 0;
}

bool CanOpenForReading(const char* path) {
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}
