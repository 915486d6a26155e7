// Stub: replaced by the real normals and edges.
#include "geometry/normals.h"
void SetNormalsOfShape(Shape&) {}
void SetTriangleNormalsOfShape(Shape&) {}
