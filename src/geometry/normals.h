// Triangle normals, corner normals and the edge table of a shape.
#pragma once

#include "scene/records.h"

// Replaces trianglenormals, normals and edges and sets every Triangle.normals. A point that
// is not sharp gets one averaged normal, a sharp point one flat normal per corner, and a
// sharp point inside a chain of sharp points along a stripe two normals, one per side of the
// crease. Edges pair each directed triangle edge with the earliest unpaired edge running the
// other way; a shape that is not a closed, consistently oriented surface simply gets more
// (border) edges.
// Pre: triangles, the sides' triangle lists and the stripes are current.
void SetNormalsOfShape(Shape& shape);

// Recomputes trianglenormals from the current points only (unnormalised cross product where
// normalising fails).
void SetTriangleNormalsOfShape(Shape& shape);
