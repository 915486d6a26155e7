// The frame log: one line per frame and per noted event, flushed as it is written so that a
// reader outside the program sees each frame when it ends.
#include <GL/glew.h>

#include "render/framelog.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {
using Clock = std::chrono::steady_clock;

struct FrameLog {
    bool opened = false;       // set up, from the variable or by SetFrameLogFile
    std::FILE* file = nullptr; // nullptr: not logging
    Clock::time_point origin = Clock::now();  // the program's start (static initialisation)
    Clock::time_point start;   // the start of the frame being drawn
    bool drawing = false;      // between BeginFrameLog and EndFrameLog
    long long frames = 0;      // frames written to this file
};
FrameLog framelog;

double Milliseconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}
}  // namespace

bool SetFrameLogFile(const char* path) {
    framelog.opened = true;
    framelog.drawing = false;
    framelog.frames = 0;
    if (framelog.file) std::fclose(framelog.file);
    framelog.file = path && *path ? std::fopen(path, "a") : nullptr;
    if (!framelog.file) return false;
    // The start in wall-clock time, so that a reader can place its own marks among the lines.
    const auto since = Clock::now() - framelog.origin;
    const auto wall = std::chrono::system_clock::now() - since;
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(wall.time_since_epoch()).count();
    std::fprintf(framelog.file, "start %lld\n", static_cast<long long>(ms));
    std::fflush(framelog.file);
    return true;
}

bool FrameLogOn() {
    if (!framelog.opened) SetFrameLogFile(std::getenv(framelogvariable));
    return framelog.file != nullptr;
}

void BeginFrameLog() {
    if (!FrameLogOn()) return;
    framelog.start = Clock::now();
    framelog.drawing = true;
}

void EndFrameLog(const char* kind) {
    if (!framelog.file || !framelog.drawing) return;
    // The renderer may still be drawing what was sent: the frame ends when it is done.
    glFinish();
    const Clock::time_point end = Clock::now();
    framelog.drawing = false;
    framelog.frames++;
    std::fprintf(framelog.file, "frame %lld %.3f %.3f %s\n", framelog.frames, Milliseconds(framelog.origin, framelog.start),
                 Milliseconds(framelog.start, end), kind);
    std::fflush(framelog.file);
}

void LogFrameEvent(const char* text) {
    if (!FrameLogOn()) return;
    std::fprintf(framelog.file, "event %.3f %s\n", Milliseconds(framelog.origin, Clock::now()), text);
    std::fflush(framelog.file);
}
