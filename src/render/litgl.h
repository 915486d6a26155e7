// The OpenGL state and programs that the view and the picture share, in the window's context
// or in an off-screen one. Needs OpenGL 1.1 at link time (the window's library or the
// off-screen one) and takes every later entry point from glentries, which the context's owner
// fills (the window from GLEW, the off-screen renderer from its own loader) before
// SetUpGlState.
#pragma once

extern unsigned char shaderok;         // 1: the ARB vertex and fragment programs are loaded
extern unsigned char antialiasingok;   // 1: separate blend functions (OpenGL 1.4)
extern unsigned int arbid[4];          // [0] lit vertex, [1] lit fragment, [2] plane vertex, [3] plane fragment

// The four program texts, exactly as loaded: lines joined by single line feeds, none after
// the last line.
extern const char* const programtexts[4];

// Entry points past OpenGL 1.1, as untyped pointers (nullptr: not offered).
struct GlEntries {
    void (*genprograms)() = nullptr;         // glGenProgramsARB
    void (*bindprogram)() = nullptr;         // glBindProgramARB
    void (*programstring)() = nullptr;       // glProgramStringARB
    void (*blendfuncseparate)() = nullptr;   // glBlendFuncSeparate
};
extern GlEntries glentries;

// The state every frame and picture draws with: clear colour (0.3, 0.3, 0.3, 0), depth test,
// smooth lines and points, blending (separate functions with OpenGL 1.4: antialiasingok, else
// one), point size 5; and the four programs loaded when the context offers them (shaderok).
void SetUpGlState(bool gl14, bool arbprograms);

// Loads the four programs into arbid; false when one of them is rejected (the lit surfaces and
// the plane would then draw nothing, so the caller takes the fallback as for a display without
// them).
bool LoadPrograms();

// Turns the lit-surface programs [0] and [1] (bound, when shaderok) and lights 0 and 1, which
// carry a side's colours to them, on or off together.
void UseLitPrograms(bool on);

// Binds the lit-surface programs (when shaderok), enables lights 0 and 1, calls the display
// list and disables all again (used by the picture renderer).
void SceneHighDraw(unsigned int list);

// The view's viewport and projection for the drawing area's width and height (view/view.h):
// the whole area, orthographic over the view extents (GetViewExtents; 0.5 both ways for an
// empty area), depth -2..2, and the identity model-view matrix.
void SetViewProjection();
