// The command-line companion: info, convert, dump and OBJ export of scene files.
#pragma once

#include <cstdio>

// Runs the companion with the program's arguments, printing to `out` and `err`; returns the
// exit status (0 done, 1 a scene could not be read or written, 2 wrong arguments).
int RunCli(int argc, const char* const* argv, std::FILE* out, std::FILE* err);
