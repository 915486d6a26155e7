// Stub: replaced by the real triangulation.
#include "geometry/triangulate.h"
void SetTrianglesOfSide(Side&, int) {}
void SetStripesOfShape(Shape&) {}
void SetTrianglesOfShape(Shape& shape) {
    int total = 0;
    for (auto& s : shape.sides) total += s.pointnumber() - 2;
    shape.triangles.assign(total, Triangle{});
    int start = 0;
    for (auto& s : shape.sides) {
        s.triangles.resize(s.pointnumber() - 2);
        SetTrianglesOfSide(s, start);
        start += s.pointnumber() - 2;
    }
}
