// Ear clipping of sides and the stripes of a shape.
#include "geometry/triangulate.h"

#include <cassert>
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

void SetStripesOfShape(Shape& shape) {
    shape.stripes.clear();
    if (shape.sidenumber() == 0) return;

    if (shape.sidenumber() == 1) {
        // The side's own corner count, not the shape's point count: the two may disagree in a
        // shape with unused points, and the loop must stay inside the corner list.
        const Side& side = shape.sides[0];
        if (side.points.empty()) return;
        Stripe stripe;
        stripe.points = side.points;
        stripe.points.push_back(side.points[0]);
        stripe.owner = &shape;
        shape.stripes.push_back(std::move(stripe));
        return;
    }

    std::vector<int> counts(shape.pointnumber(), 0);
    for (const Side& side : shape.sides)
        for (int point : side.points)
            if (point >= 0 && point < shape.pointnumber()) counts[point]++;
    auto junction = [&](int point) {
        return point >= 0 && point < shape.pointnumber() && counts[point] >= 3;
    };
    // A closed surface has exactly this many stripes; an open or broken one may have another
    // number, and the stripes actually found are what is kept.
    int expected = 0;
    for (int count : counts)
        if (count >= 3) expected += count;
    shape.stripes.reserve(expected / 2);

    // The stripes found so far, known by their first, second and last point, kept in one
    // bucket per first point: the chains starting at a point are recorded at a corner of that
    // point, and each junction corner starts at most one (the scan of a side visits each of
    // its corners once), so the bucket of point q holds at most counts[q] entries. A look-up
    // scans the few chains at one point, which stay together in memory.
    struct Known { int second, last; };
    std::vector<int> start(shape.pointnumber() + 1, 0);
    for (int q = 0; q < shape.pointnumber(); q++) start[q + 1] = start[q] + (counts[q] >= 3 ? counts[q] : 0);
    std::vector<Known> known(start.back());
    std::vector<int> filled(start.begin(), start.end() - 1);
    auto contains = [&](int first, int second, int last) {
        for (int i = start[first]; i < filled[first]; i++)
            if (known[i].second == second && known[i].last == last) return true;
        return false;
    };

    for (const Side& side : shape.sides) {
        const std::vector<int>& p = side.points;
        const int n = side.pointnumber();
        int first = 0;
        while (first < n && !junction(p[first])) first++;
        if (first == n) continue;
        const int anchor = p[first];

        // Every pass moves j on to the next junction corner, so within one turn j is back at
        // the anchor's corner, and the loop has ended there at the latest.
        int j = first;
        for (int pass = 0; pass < n; pass++) {
            int next = j;
            do next = (next + 1) % n;
            while (!junction(p[next]));

            const int second = p[(j + 1) % n], before = p[(next + n - 1) % n];
            if (!contains(p[j], second, p[next]) && !contains(p[next], before, p[j])) {
                const int length = next > j ? next - j + 1 : next + n - j + 1;
                Stripe stripe;
                stripe.points.resize(length);
                for (int i = 0; i < length; i++) stripe.points[i] = p[(j + i) % n];
                stripe.owner = &shape;
                shape.stripes.push_back(std::move(stripe));
                assert(filled[p[j]] < start[p[j] + 1] && "a point starts at most one chain per corner");
                known[filled[p[j]]++] = Known{second, p[next]};
            }
            if (p[next] == anchor) break;
            j = next;
        }
    }
}
