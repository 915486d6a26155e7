// The rounded copy of a shape: one step of subdivision that cuts every triangle into nine,
// with creases along chains of sharp points and fixed corners.
#pragma once

#include <memory>

#include "scene/records.h"

// Returns the rounded shape (P + T + 2E points, 9T triangles, the same sides and stripes,
// its own sharp points, normals and edges). The source is not changed.
// Pre: the source's triangles, edges, stripes and vertexes are current.
std::unique_ptr<Shape> RoundShape(const Shape& shape);
