// Finding the stripes of a shape: the boundary chains between junction points.
#pragma once

#include "scene/records.h"

// Rebuilds shape.stripes: for one side a closed loop of its corners plus the first again;
// for several sides every boundary chain between two junction points (points that are a
// corner of three or more sides) once, in the corner order of the first side that has it.
// Each side is walked from its first junction corner (the anchor) from junction to junction
// until a chain ends at the anchor's point; a chain counts as known when a stripe has the
// same first, second and last point, or is its reverse by those three points.
// A side without a junction point contributes no stripe; stripenumber is the number found
// (for an open or broken shape it may differ from half the junction corner count). Corner
// indexes outside the shape's points never count as junctions. The chains found are looked up
// by their first point: a point of at most 16 corners keeps them in a small flat bucket, one
// with more in a hash set shared by such points, so the cost stays linear in the corners
// however many sides share a point. Memory: two ints per point, and two per corner at a
// junction point.
void SetStripesOfShape(Shape& shape);
