// Ear clipping of sides and the stripes of a shape.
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

// A stripe as the scan recognises it again: first point, second point, last point.
struct ChainKey {
    int first = 0, second = 0, last = 0;
    bool operator==(const ChainKey&) const = default;
};

std::size_t Hash(const ChainKey& key) {
    uint64_t h = static_cast<uint32_t>(key.first);
    h = h * 0x9E3779B97F4A7C15ull + static_cast<uint32_t>(key.second);
    h = h * 0x9E3779B97F4A7C15ull + static_cast<uint32_t>(key.last);
    h ^= h >> 31;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 29;
    return static_cast<std::size_t>(h);
}

// The keys of the stripes found so far, in one flat open-addressed table (linear probing,
// at most half full): a mesh of a million sides makes millions of look-ups, and a node-based
// set spends most of its time in cache misses.
class ChainSet {
public:
    explicit ChainSet(std::size_t expected) { Resize(Capacity(expected)); }

    bool Contains(const ChainKey& key) const {
        for (std::size_t i = Hash(key) & mask; used[i]; i = (i + 1) & mask)
            if (keys[i] == key) return true;
        return false;
    }

    void Insert(const ChainKey& key) {
        if (2 * (count + 1) > keys.size()) Grow();
        Place(key);
        count++;
    }

private:
    static std::size_t Capacity(std::size_t expected) {
        std::size_t capacity = 16;
        while (capacity < 2 * expected) capacity *= 2;
        return capacity;
    }
    void Resize(std::size_t capacity) {
        keys.assign(capacity, ChainKey{});
        used.assign(capacity, 0);
        mask = capacity - 1;
    }
    void Place(const ChainKey& key) {
        std::size_t i = Hash(key) & mask;
        while (used[i]) i = (i + 1) & mask;
        keys[i] = key;
        used[i] = 1;
    }
    void Grow() {
        std::vector<ChainKey> oldkeys = std::move(keys);
        std::vector<unsigned char> oldused = std::move(used);
        Resize(2 * oldkeys.size());
        for (std::size_t i = 0; i < oldkeys.size(); i++)
            if (oldused[i]) Place(oldkeys[i]);
    }

    std::vector<ChainKey> keys;
    std::vector<unsigned char> used;
    std::size_t mask = 0;
    std::size_t count = 0;
};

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

    ChainSet known(expected / 2);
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

            const ChainKey forward{p[j], p[(j + 1) % n], p[next]};
            const ChainKey backward{p[next], p[(next + n - 1) % n], p[j]};
            if (!known.Contains(forward) && !known.Contains(backward)) {
                const int length = next > j ? next - j + 1 : next + n - j + 1;
                Stripe stripe;
                stripe.points.resize(length);
                for (int i = 0; i < length; i++) stripe.points[i] = p[(j + i) % n];
                stripe.owner = &shape;
                shape.stripes.push_back(std::move(stripe));
                known.Insert(forward);
            }
            if (p[next] == anchor) break;
            j = next;
        }
    }
}
