// Cutting sides into triangles by ear clipping, and finding the stripes of a shape.
#pragma once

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

// Rebuilds shape.stripes: for one side a closed loop of its corners plus the first again;
// for several sides every boundary chain between two junction points (points that are a
// corner of three or more sides) once, in the corner order of the first side that has it.
// Each side is walked from its first junction corner (the anchor) from junction to junction
// until a chain ends at the anchor's point; a chain counts as known when a stripe has the
// same first, second and last point, or is its reverse by those three points.
// A side without a junction point contributes no stripe; stripenumber is the number found
// (for an open or broken shape it may differ from half the junction corner count). Corner
// indexes outside the shape's points never count as junctions. Near-linear in the corners.
void SetStripesOfShape(Shape& shape);

// Triangulates every side in side order into one contiguous block each (side s starts at
// the sum of pointnumber - 2 over sides 0..s-1), sizing the triangle arrays; the shape's
// triangles are replaced. A side of fewer than 3 corners gets no triangles.
void SetTrianglesOfShape(Shape& shape);
