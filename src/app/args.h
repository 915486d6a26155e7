// The program's command-line check.
#pragma once

// True when `path` may name a scene file: longer than four bytes and ending in ".pvn",
// compared case-sensitively. Nothing else about the path is checked.
bool IsScenePath(const char* path);
