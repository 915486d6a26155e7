// Snapping the pointer to the grid of the view.
#pragma once

#include "scene/records.h"

extern Vec3 mouse;    // pointer in view space; z set by picking
extern Vec3 gmouse;   // the pointer after snapping; equal to mouse while the grid is off

// Puts mouse and gmouse back at the origin.
void ResetGrid();

// The power of two lo with lo <= scale < 2 lo.
float GridPower(float scale);

// Sets gmouse from mouse: while the grid switch is not 0, x and y snap to multiples of
// 1 / (60 lo) model units along the turned model axes; z is always mouse's.
void SetGradientMouse();
