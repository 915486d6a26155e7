// The picture without a display: the renderer's steps in an off-screen OpenGL context.
#pragma once

#include <vector>

// Renders the loaded scene as the window's "Create image..." would from the current view (the
// start view after a load) in an off-screen context of Mesa (RGBA, 24-bit depth, an
// accumulation buffer where offered, else the weighted sum of the passes), with the same
// OpenGL state and programs as the window, and writes it as PNG to `path`. With `progress`, a
// line per tenth of the work on standard output. False, with the reason reported
// (ReportError), when no context can be made or the file cannot be written.
bool RenderOffScreen(const char* path, bool progress);

// An off-screen context of Mesa, TILESIZE pixels square, current on the calling thread with the
// state and programs of the window (SetUpGlState, its entry points from Mesa's loader): RGBA,
// 24-bit depth, an accumulation buffer where offered. False when none can be made.
struct OffScreen {
    void* context = nullptr;              // the OSMesaContext
    std::vector<unsigned char> buffer;    // what it draws into
};
bool OpenOffScreen(OffScreen& screen);
void CloseOffScreen(OffScreen& screen);
