// The OpenGL side of the view: frame-buffer configuration, the one-time set-up (GLEW, GL
// state, the four ARB programs, two marker textures), projection and cursor on resize, the
// expose handler that draws a frame, and the 32 ms timer.
#pragma once

#include <gtk/gtk.h>

#include <vector>

#include "render/litgl.h"   // shaderok, antialiasingok, arbid, programtexts

typedef struct _GdkGLConfig GdkGLConfig;

extern unsigned int textidns;          // "icons/new.png", 32 x 32
extern unsigned int textidpont;        // "icons/pont.png", 16 x 16


// Set in the environment to 1, these make InitGl take the fallbacks of a display without the
// ARB programs (shaderok 0) or without OpenGL 1.4 (antialiasingok 0).
constexpr const char* noarbvariable = "TOLVANE_NO_ARB";
constexpr const char* nogl14variable = "TOLVANE_NO_GL14";
// Set to 1, every frame is drawn whole into the window, without the kept layers.
constexpr const char* nolayersvariable = "TOLVANE_NO_LAYERS";

// The frame-buffer configuration of the drawing area: double buffered RGBA with alpha, a
// 24-bit depth buffer and an accumulation buffer for the picture renderer; the same without
// the accumulation buffer when the display offers none; nullptr when it offers neither.
// Needs gtk_gl_init.
GdkGLConfig* GetGlConfig();

// Toolkit callbacks of the drawing area. InitGl ends the process with status 1 (after an
// error box) when GLEW cannot start; a program text the driver rejects counts as missing
// programs (shaderok 0). ReDraw draws a frame and clears rdstate (while cisign is set it runs
// one step of the picture renderer instead and leaves a frame requested): the whole frame
// when rdstate bit 0 asks for it (or the kept layers are not current), only the highlights,
// drawing marks and view aids in front over the kept base when bit 2 alone asks, and a copy
// of the last frame when nothing is asked (an expose). TimeLoop steps the timer and
// invalidates the area when a frame is requested and none is being drawn; once the window
// has drawn nothing for about a second after a frame, it tells scenereleased.
void InitGl(GtkWidget* widget, gpointer data);                             // "realize", after the default
gboolean ConfigGl(GtkWidget* widget, GdkEventConfigure* event, gpointer data);  // "configure_event"
gboolean ReDraw(GtkWidget* widget, GdkEventExpose* event, gpointer data);       // "expose_event"
gboolean TimeLoop(gpointer widget);                                       // every 32 ms

// Reads a picture through an image widget as size x size RGBA texels, top row first, rows
// packed. A picture of another size is scaled to it and one without alpha made opaque. False
// (and texels empty) when the file cannot be read as a picture. Needs gtk_init.
bool IconTexels(const char* path, int size, std::vector<unsigned char>& texels);

// Draws one frame and reads the back buffer before any swap, bottom row first, RGBA: the
// whole frame, or (full false) the frame ReDraw would draw now. For tests and benchmarks;
// false when the area has no GL drawable yet.
bool ReadBackFrame(GtkWidget* area, std::vector<unsigned char>& rgba, int& w, int& h, bool full = true);

// What the last frame drew: everything, the layer over the kept base, or a copy.
enum FrameKind { FRAME_FULL = 0, FRAME_HIGHLIGHTS = 1, FRAME_COPY = 2 };
int LastFrameKind();
