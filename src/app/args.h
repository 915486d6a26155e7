// The program's command-line check.
#pragma once

// True when `path` may name a scene file: longer than four bytes and ending in ".pvn",
// compared case-sensitively. Nothing else about the path is checked.
bool IsScenePath(const char* path);

// True when the file can be opened for reading. The open never waits (a fifo without a
// writer opens at once), and the file is closed again; what it holds is the reader's to judge.
bool CanOpenForReading(const char* path);
