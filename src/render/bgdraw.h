// The view aids around the shapes: background cube, plane and snap grid before the scene;
// reference picture, small cube, centre lines and the marker of an armed drawing after it.
#pragma once

#include "view/view.h"

void BgDrawBefore(const ViewState& view);
void BgDrawAfter(const ViewState& view);

// BgDrawBefore draws the cube's walls as they look with nothing under the pointer; over the
// finished base of the frame, this draws again each wall whose hover fade is above 0, lighter
// by it and with its white outline, passing equal depths.
void BgDrawHighlights(const ViewState& view);

// Forgets the reference picture's texture (the picture is fitted anew when next shown).
void ResetBackgroundPicture();
