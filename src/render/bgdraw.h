// The view aids around the shapes: background cube, plane and snap grid before the scene;
// reference picture, small cube, centre lines and the marker of an armed drawing after it.
#pragma once

#include "view/view.h"

void BgDrawBefore(const ViewState& view);
void BgDrawAfter(const ViewState& view);

// Forgets the reference picture's texture (the picture is fitted anew when next shown).
void ResetBackgroundPicture();
