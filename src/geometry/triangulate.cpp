// Ear clipping of sides.
#include "geometry/triangulate.h"

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "geometry/vector.h"

namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kTwoPi = 2 * kPi;
constexpr float kThreePi = 3 * kPi;

}  // namespace

void SetTrianglesOfSide(Side& side, int start) {
    const int n = side.pointnumber();
    if (n < 3) return;
    Shape& shape = *side.owner;
    assert(start >= 0 && start + n - 2 <= shape.trianglenumber() &&
           "the owner's triangles must be sized before the side is triangulated");
    assert(side.trianglenumber() == n - 2 && "the side's triangle list must hold pointnumber - 2");

    std::vector<int> corners = side.points;
    std::vector<Vec2> plane = GetPlanePointsOfSide(side);
    std::vector<float> angles(n);
    for (int i = 0; i < n; i++) {
        const Vec2& p = plane[i];
        const Vec2& prev = plane[IndexLoop(i - 1, n)];
        const Vec2& next = plane[IndexLoop(i + 1, n)];
        const float alfa = GetAlfaOfThreePoints2d(p, prev, next);
        const float orient = next.x * (prev.y - p.y) + p.x * (next.y - prev.y) + prev.x * (p.y - next.y);
        angles[i] = orient > 0 ? alfa : kTwoPi - alfa;
    }
    // The 2D frame may run either way round; the interior angles sum to less than the outer.
    float sum = 0;
    for (float angle : angles) sum += angle;
    if (sum > static_cast<float>(n) * kTwoPi - sum)
        for (float& angle : angles) angle = kTwoPi - angle;

    for (int k = 0; k < n - 3; k++) {
        const int m = n - k;
        float bound = kThreePi;
        int ear = 0;
        for (int j = 0; j < m; j++) {
            if (!(angles[j] < bound)) continue;
            const int prev = IndexLoop(j - 1, m), next = IndexLoop(j + 1, m);
            bool empty = true;
            for (int q = 0; q < m && empty; q++)
                if (q != j && q != prev && q != next &&
                    InTheTriangle2d(plane[q], plane[prev], plane[j], plane[next]))
                    empty = false;
            if (empty) {
                ear = j;
                bound = angles[j];
            }
        }
        const int prev = IndexLoop(ear - 1, m), next = IndexLoop(ear + 1, m);
        Triangle& triangle = shape.triangles[start + k];
        triangle = Triangle{};
        triangle.points[0] = corners[prev];
        triangle.points[1] = corners[ear];
        triangle.points[2] = corners[next];
        triangle.owner = &shape;
        side.triangles[k] = start + k;

        angles[prev] -= GetAlfaOfThreePoints2d(plane[prev], plane[ear], plane[next]);
        angles[next] -= GetAlfaOfThreePoints2d(plane[next], plane[prev], plane[ear]);
        corners.erase(corners.begin() + ear);
        plane.erase(plane.begin() + ear);
        angles.erase(angles.begin() + ear);
    }

    Triangle& last = shape.triangles[start + n - 3];
    last = Triangle{};
    last.points[0] = corners[0];
    last.points[1] = corners[1];
    last.points[2] = corners[2];
    last.owner = &shape;
    side.triangles[n - 3] = start + n - 3;
}

void SetTrianglesOfShape(Shape& shape) {
    int total = 0;
    for (const Side& side : shape.sides)
        if (side.pointnumber() >= 3) total += side.pointnumber() - 2;
    shape.triangles.assign(total, Triangle{});
    int start = 0;
    for (Side& side : shape.sides) {
        const int count = side.pointnumber() >= 3 ? side.pointnumber() - 2 : 0;
        side.triangles.resize(count);
        SetTrianglesOfSide(side, start);
        start += count;
    }
}
