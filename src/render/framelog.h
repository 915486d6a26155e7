// Per-frame times written to a file for measuring the program in use: when the environment
// variable TOLVANE_FRAME_LOG names a file, every frame appends one line to it, and the window
// notes a few events between frames. Off (the variable unset or empty, or the file cannot be
// opened) every call returns at once.
#pragma once

constexpr const char* framelogvariable = "TOLVANE_FRAME_LOG";

// Whether frames are logged; the first call reads the variable and opens the file (appending),
// once for the whole run, and writes "start <ms since 1970>": the program's start in wall-clock
// time, against which the other lines' times count.
bool FrameLogOn();

// Logs to `path` from now on, appending, after the "start" line (nullptr or "" stops logging and
// closes the file); the first FrameLogOn does this with the variable's value. True when the
// file is open.
bool SetFrameLogFile(const char* path);

// Around one frame. BeginFrameLog notes the start; EndFrameLog, called with the frame's GL
// context current after the buffers are swapped, waits for the renderer (glFinish, only while
// logging) and appends "frame <n> <start ms> <ms drawing> <kind>": n counts the file's frames from 1,
// the start is in milliseconds since the program started, kind says what the frame
// drew ("full"). An EndFrameLog without a BeginFrameLog before it writes nothing.
void BeginFrameLog();
void EndFrameLog(const char* kind);

// Appends "event <ms since the program started> <text>" (the text one line, without a newline).
void LogFrameEvent(const char* text);
