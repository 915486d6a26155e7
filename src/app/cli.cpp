#include "app/cli.h"
int RunCli(int, const char* const*, std::FILE*, std::FILE*) { return 2; }
