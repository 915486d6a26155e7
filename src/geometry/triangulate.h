// Cutting sides into triangles by ear clipping, and finding the stripes of a shape.
#pragma once

#include "scene/records.h"

// Cuts the side into pointnumber - 2 triangles written to owner->triangles[start ..] and
// sets side.triangles[k] = start + k. The ear at each step is the qualifying corner with the
// smallest interior angle (the first in corner order on a tie; corner 0 when none qualifies).
// Every triangle keeps the side's corner order, so its normal points the side's way.
// Pre: owner->triangles holds at least start + pointnumber - 2 entries and side.triangles
// holds pointnumber - 2 entries; pointnumber >= 3.
void SetTrianglesOfSide(Side& side, int start);

// Rebuilds shape.stripes: for one side a closed loop of its corners plus the first again;
// for several sides every boundary chain between two junction points (points that are a
// corner of three or more sides) once, in the corner order of the first side that has it.
// A side without a junction point contributes no stripe.
void SetStripesOfShape(Shape& shape);

// Triangulates every side in side order into one contiguous block each, sizing the
// triangle arrays; the shape's triangles are replaced.
void SetTrianglesOfShape(Shape& shape);
