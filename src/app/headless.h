// The picture without a display: the renderer's steps in an off-screen OpenGL context.
#pragma once

// Renders the loaded scene as the window's "Create image..." would from the current view (the
// start view after a load) in an off-screen context of Mesa (RGBA, 24-bit depth, an
// accumulation buffer where offered, else the weighted sum of the passes), with the same
// OpenGL state and programs as the window, and writes it as PNG to `path`. With `progress`, a
// line per tenth of the work on standard output. False, with the reason reported
// (ReportError), when no context can be made or the file cannot be written.
bool RenderOffScreen(const char* path, bool progress);
