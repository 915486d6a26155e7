// The command-line companion: info, convert, dump and OBJ export of scene files, and the OBJ import.
#pragma once

#include <cstdio>

// Runs the companion with the program's arguments, printing to `out` and `err`; returns the
// exit status (0 done, 1 a scene could not be read or written, 2 wrong arguments).
int RunCli(int argc, const char* const* argv, std::FILE* out, std::FILE* err);

// The renderer of `tolvane-cli render`: the picture of the loaded scene from the start view
// written as PNG to `path`, a progress line on standard output when `progress`; false with the
// reason reported (ReportError). Set by tolvane-cli's entry, the one program that links an
// off-screen OpenGL; unset, the subcommand reports that it is not built in.
extern bool (*clirenderer)(const char* path, bool progress);
