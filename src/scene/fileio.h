// Whole-file reading and crash-safe whole-file writing.
#pragma once

#include <string>
#include <string_view>

// Reads the whole file into `text`; false when it cannot be opened or read.
bool ReadWholeFile(const char* path, std::string& text);

// Writes `text` to a temporary file beside `path`, syncs it and renames it over `path`
// (through a symbolic link to the file it names). On any failure the temporary file is
// removed, an existing file is left as it was, and the result is false.
bool WriteFileAtomically(const char* path, std::string_view text);
