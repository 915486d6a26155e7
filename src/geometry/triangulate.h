// Cutting sides into triangles by ear clipping.
#pragma once

#include "geometry/stripes.h"
#include "scene/records.h"

// Cuts the side into pointnumber - 2 triangles written to owner->triangles[start ..] and
// sets side.triangles[k] = start + k. The ear at each step is the qualifying corner with the
// smallest interior angle (the first in corner order on a tie; corner 0 when none qualifies).
// Every triangle keeps the side's corner order, so its normal points the side's way.
// Quadratic (cubic at worst) in the side's corner count. Takes the side's plane, so a
// degenerate side nudges point 0 of the owner (see GetNormalOfSide).
// Pre: owner->triangles holds at least start + pointnumber - 2 entries and side.triangles
// holds pointnumber - 2 entries. A side of fewer than 3 corners is left alone.
void SetTrianglesOfSide(Side& side, int start);

// Triangulates every side in side order into one contiguous block each (side s starts at
// the sum of pointnumber - 2 over sides 0..s-1), sizing the triangle arrays; the shape's
// triangles are replaced. A side of fewer than 3 corners gets no triangles.
void SetTrianglesOfShape(Shape& shape);
