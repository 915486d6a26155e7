// The View toolbar's handlers: each switches one display setting of mainview. None of them
// records an undo step; the fade switches only get their on bit set or cleared, and the frame
// timer does the fading and the redraw requests.
#pragma once

#include <gtk/gtk.h>

// "toggled" of the three background radios, kind 0 cube, 1 plane, 2 empty (GINT_TO_POINTER).
// Only the button that became active sets bgshape; the one that went off changes nothing.
void BgShape(GtkToggleToolButton* button, gpointer kind);

// "toggled" of the fade-switch toggles: on sets bit 0x10 of gradient, smallcube, centerlines or
// perspective, off clears it; the level in the low four bits is kept.
void Gradient(GtkToggleToolButton* button, gpointer data);
void SmallCube(GtkToggleToolButton* button, gpointer data);
void CenterLines(GtkToggleToolButton* button, gpointer data);
void Perspective(GtkToggleToolButton* button, gpointer data);

// "toggled" of "Background image...". Off: imagebg off. On: asks for a picture in the file
// dialog's "Open image" mode (FileDialog); Cancel turns the button off again. Otherwise the
// previous image widget in bgimage is destroyed and one loaded from the chosen file takes its
// place; imagebg goes on when it holds a loaded picture of 3 or 4 channels, else the button is
// turned off (the widget stays in bgimage). The view makes its texture from bgimage when it
// draws the picture and holds none; it drops it once the picture has faded out.
void ImageBg(GtkToggleToolButton* button, gpointer data);

// Destroys the image widget in bgimage, if any (bgimage becomes nullptr).
void ReleaseBackgroundImage();

// "toggled" of the show radios, mode 0 only shape, 1 only wire, 2 shape and wire
// (GINT_TO_POINTER). Only the button that became active sets showmode.
void ShowShape(GtkToggleToolButton* button, gpointer mode);

// "toggled" of "Show only selected shape". Off: onlyselected 0, every shape shown (bit 0x10 of
// its selected byte). On: onlyselected 1, every shape hidden, then the entries of treeselected
// shown again (a folder: every shape below it, through SetSelected). Requests a frame.
void OnlySelected(GtkToggleToolButton* button, gpointer data);

// "clicked" of "Zoom fit": SelectedFit.
void ZoomFit(GtkToolButton* button, gpointer data);

// "clicked" of "Set start position": glides back to no rotation, position at the origin and
// scale 1 (the model axes z and y, as the view sees them now, become depth and up).
void SetStart(GtkToolButton* button, gpointer data);
