// The edits of a shape's records and the check of their invariants.
//
// [SECTION] Derivation, centre and radius
// [SECTION] Invariants
// [SECTION] Points
// [SECTION] Sides and triangle runs
// [SECTION] Splitting a side
// [SECTION] Sweeping a side along a path
#include "geometry/shapeedit.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <unordered_set>

#include "geometry/normals.h"
#include "geometry/rotation.h"
#include "geometry/round.h"
#include "geometry/stripes.h"
#include "geometry/triangulate.h"
#include "geometry/vector.h"

// [SECTION] Derivation, centre and radius

void DeriveShape(Shape& shape, ShapeChange change) {
    if (change == CHANGE_COMPLETE || change == CHANGE_LOOK) return;
    SetTrianglesOfShape(shape);
    if (change == CHANGE_TOPOLOGY) SetStripesOfShape(shape);
    SetNormalsOfShape(shape);
}

void SetCenterPointOfShape(Shape& shape) {
    float x = 0, y = 0, z = 0;
    for (const Vec3& p : shape.points) {
        x += p.x;
        y += p.y;
        z += p.z;
    }
    // A shape without points has no centre; keep it at the origin rather than divide by 0.
    const float n = static_cast<float>(shape.pointnumber());
    shape.center = n > 0 ? Vec3{x / n, y / n, z / n} : Vec3{};
}

// The root (of the float, in double precision, rounded to float) never decreases, so the
// largest squared distance gives the largest distance; a distance that is not a number comes
// from a squared one that is not, which the comparison skips.
float GetRadiusOfShape(const Shape& shape) {
    const Vec3 c = shape.center;
    float largest = 0;
    for (const Vec3& p : shape.points) {
        const float dx = p.x - c.x, dy = p.y - c.y, dz = p.z - c.z;
        const float squared = dx * dx + dy * dy + dz * dz;
        largest = squared > largest ? squared : largest;
    }
    return static_cast<float>(std::sqrt(static_cast<double>(largest)));
}

void SetRadiusOfShape(Shape& shape) { shape.radius = GetRadiusOfShape(shape); }

// [SECTION] Invariants

namespace {
bool InRange(int i, int n) { return i >= 0 && i < n; }

std::string Rule(const std::string& what, int index) { return what + " " + std::to_string(index); }

// A key for the unordered pair of points (p, q).
unsigned long long PairKey(int p, int q) {
    if (p > q) std::swap(p, q);
    return (static_cast<unsigned long long>(static_cast<unsigned>(p)) << 32) | static_cast<unsigned>(q);
}

// Whether p -> q runs along triangle t in its corner order.
bool RunsAlong(const Triangle& t, int p, int q) {
    for (int j = 0; j < 3; j++)
        if (t.points[j] == p && t.points[(j + 1) % 3] == q) return true;
    return false;
}
}  // namespace

std::string CheckShape(const Shape& shape) {
    const int points = shape.pointnumber(), triangles = shape.trianglenumber(), sides = shape.sidenumber();
    for (int k = 0; k < shape.vertexnumber(); k++) {
        if (!InRange(shape.vertexes[k], points)) return Rule("sharp point out of range at entry", k);
        if (k > 0 && shape.vertexes[k] <= shape.vertexes[k - 1])
            return Rule("sharp points not ascending without repeats at entry", k);
    }
    // The runs: side by side, each contiguous and ascending, together covering every triangle once.
    std::vector<int> sideoftriangle(triangles, -1);
    for (int s = 0; s < sides; s++) {
        const Side& side = shape.sides[s];
        if (side.owner != &shape) return Rule("owner not the shape: side", s);
        for (int c : side.points)
            if (!InRange(c, points)) return Rule("corner out of range in side", s);
        const int expected = std::max(side.pointnumber() - 2, 0);
        if (side.trianglenumber() != expected) return Rule("triangle count not corners - 2 in side", s);
        for (int k = 0; k < side.trianglenumber(); k++) {
            const int t = side.triangles[k];
            if (!InRange(t, triangles)) return Rule("triangle out of range in side", s);
            if (k > 0 && t != side.triangles[k - 1] + 1) return Rule("triangle run not contiguous in side", s);
            if (sideoftriangle[t] >= 0) return Rule("triangle in two runs: triangle", t);
            sideoftriangle[t] = s;
        }
    }
    for (int t = 0; t < triangles; t++) {
        if (sideoftriangle[t] < 0) return Rule("triangle in no run: triangle", t);
        const Triangle& triangle = shape.triangles[t];
        for (int j = 0; j < 3; j++) {
            if (!InRange(triangle.points[j], points)) return Rule("corner out of range in triangle", t);
            if (!shape.normals.empty() && !InRange(triangle.normals[j], shape.normalnumber()))
                return Rule("normal out of range in triangle", t);
        }
    }
    if (!shape.normals.empty() && static_cast<int>(shape.trianglenormals.size()) != triangles)
        return "not one triangle normal per triangle";
    // Stripes run along the sides' borders.
    std::unordered_set<unsigned long long> borders;
    for (const Side& side : shape.sides)
        for (int k = 0; k < side.pointnumber(); k++)
            borders.insert(PairKey(side.points[k], side.points[IndexLoop(k + 1, side.pointnumber())]));
    for (int j = 0; j < shape.stripenumber(); j++) {
        const Stripe& stripe = shape.stripes[j];
        if (stripe.pointnumber() < 2) return Rule("fewer than two entries in stripe", j);
        for (int k = 0; k < stripe.pointnumber(); k++)
            if (!InRange(stripe.points[k], points)) return Rule("entry out of range in stripe", j);
        for (int k = 1; k < stripe.pointnumber(); k++)
            if (!borders.count(PairKey(stripe.points[k - 1], stripe.points[k])))
                return Rule("entries not neighbouring corners of a side in stripe", j);
    }
    for (int e = 0; e < shape.edgenumber(); e++) {
        const Edge& edge = shape.edges[e];
        for (int j = 0; j < 2; j++) {
            if (!InRange(edge.triangles[j], triangles) || !InRange(edge.sides[j], sides))
                return Rule("triangle or side out of range in edge", e);
            if (edge.sides[j] != sideoftriangle[edge.triangles[j]]) return Rule("side not that of its triangle in edge", e);
        }
        if (!RunsAlong(shape.triangles[edge.triangles[0]], edge.points[0], edge.points[1]))
            return Rule("points not along the first triangle in edge", e);
    }
    return {};
}

// [SECTION] Points

int AddPointsToShape(Shape& shape, const std::vector<Vec3>& points) {
    const int first = shape.pointnumber();
    shape.points.insert(shape.points.end(), points.begin(), points.end());
    return first;
}

void RemovePointOfShape(Shape& shape, int q) {
    shape.points.erase(shape.points.begin() + q);
    auto lower = [q](int& index) {
        if (index > q) index--;
    };
    for (Triangle& triangle : shape.triangles)
        for (int& corner : triangle.points) lower(corner);
    for (Stripe& stripe : shape.stripes)
        for (int& entry : stripe.points) lower(entry);
    for (Side& side : shape.sides)
        for (int& corner : side.points) lower(corner);
    std::erase(shape.vertexes, q);
    for (int& v : shape.vertexes) lower(v);
}

namespace {
// The first two sides (in side order) with a and b as neighbouring corners, each with the
// position where the pair begins in its corner order.
struct SidePlace {
    int side = -1, position = -1;
};
std::vector<SidePlace> SidesOfPair(const Shape& shape, int a, int b) {
    std::vector<SidePlace> found;
    for (int s = 0; s < shape.sidenumber() && found.size() < 2; s++) {
        const std::vector<int>& p = shape.sides[s].points;
        const int n = static_cast<int>(p.size());
        for (int k = 0; k < n; k++) {
            const int next = p[IndexLoop(k + 1, n)];
            if ((p[k] == a && next == b) || (p[k] == b && next == a)) {
                found.push_back({s, k});
                break;
            }
        }
    }
    return found;
}

void CutSideInItsRun(Shape& shape, int s) {
    Side& side = shape.sides[s];
    if (side.pointnumber() >= 3) SetTrianglesOfSide(side, side.triangles[0]);
}
}  // namespace

int InsertPointIntoStripe(Shape& shape, int stripe, int position, int point) {
    std::vector<int>& entries = shape.stripes[stripe].points;
    const int a = entries[position - 1], b = entries[position];
    const std::vector<SidePlace> found = SidesOfPair(shape, a, b);
    entries.insert(entries.begin() + position, point);
    for (const SidePlace& place : found) {
        std::vector<int>& corners = shape.sides[place.side].points;
        corners.insert(corners.begin() + place.position + 1, point);
    }
    for (const SidePlace& place : found)
        ResizeRunOfSide(shape, place.side, shape.sides[place.side].trianglenumber() + 1);
    for (const SidePlace& place : found) CutSideInItsRun(shape, place.side);
    return static_cast<int>(found.size());
}

namespace {
// The first two sides that hold p, each with p's position; false when p is out of range or one
// of them holds it twice or has only three corners.
bool SidesOfInnerPoint(const Shape& shape, int p, std::vector<SidePlace>& found) {
    if (!InRange(p, shape.pointnumber())) return false;
    for (int s = 0; s < shape.sidenumber() && found.size() < 2; s++) {
        const std::vector<int>& corners = shape.sides[s].points;
        const auto first = std::find(corners.begin(), corners.end(), p);
        if (first == corners.end()) continue;
        if (std::count(corners.begin(), corners.end(), p) > 1 || corners.size() <= 3) return false;
        found.push_back({s, static_cast<int>(first - corners.begin())});
    }
    return true;
}
}  // namespace

bool InnerPointRemovable(const Shape& shape, int p) {
    std::vector<SidePlace> found;
    return SidesOfInnerPoint(shape, p, found);
}

bool RemoveInnerPoint(Shape& shape, int p) {
    std::vector<SidePlace> found;
    if (!SidesOfInnerPoint(shape, p, found)) return false;
    for (Stripe& stripe : shape.stripes) {
        std::vector<int>& e = stripe.points;
        const auto at = std::find(e.begin(), e.end(), p);
        if (at == e.end()) continue;
        if (e.size() >= 3 && e.front() == p && e.back() == p) {
            // The closed border of one side starts and ends at p: it closes at its next point now.
            e.erase(e.begin());
            e.back() = e.front();
        } else {
            e.erase(at);
        }
        break;
    }
    for (const SidePlace& place : found) {
        std::vector<int>& corners = shape.sides[place.side].points;
        corners.erase(corners.begin() + place.position);
    }
    for (const SidePlace& place : found)
        ResizeRunOfSide(shape, place.side, shape.sides[place.side].trianglenumber() - 1);
    RemovePointOfShape(shape, p);
    for (const SidePlace& place : found) CutSideInItsRun(shape, place.side);
    return true;
}

// [SECTION] Sides and triangle runs

void DiscardDerived(Shape& shape) {
    shape.stripes.clear();
    shape.triangles.clear();
    for (Side& side : shape.sides) side.triangles.clear();
}

void ResizeRunOfSide(Shape& shape, int s, int count) {
    Side& side = shape.sides[s];
    const int old = side.trianglenumber();
    const int start = old > 0 ? side.triangles[0] : shape.trianglenumber();
    const int end = start + old;   // the old run's end
    const int shift = count - old;
    if (shift > 0) {
        shape.triangles.insert(shape.triangles.begin() + end, shift, Triangle{});
    } else if (shift < 0) {
        shape.triangles.erase(shape.triangles.begin() + start + count, shape.triangles.begin() + end);
    }
    if (shift != 0)
        for (Side& other : shape.sides)
            if (&other != &side && other.trianglenumber() > 0 && other.triangles[0] >= end)
                for (int& index : other.triangles) index += shift;
    side.triangles.resize(count);
    for (int k = 0; k < count; k++) side.triangles[k] = start + k;
}

void MoveRunOfSideToEnd(Shape& shape, int s) {
    ResizeRunOfSide(shape, s, 0);
    Side& side = shape.sides[s];
    side.owner = &shape;
    ResizeRunOfSide(shape, s, std::max(side.pointnumber() - 2, 0));
    CutSideInItsRun(shape, s);
}

int AddSideToShape(Shape& shape, Side side) {
    side.triangles.clear();
    side.owner = &shape;
    shape.sides.push_back(std::move(side));
    const int s = shape.sidenumber() - 1;
    ResizeRunOfSide(shape, s, std::max(shape.sides[s].pointnumber() - 2, 0));
    CutSideInItsRun(shape, s);
    return s;
}

// [SECTION] Splitting a side

namespace {
// The corners P[i1] .. P[i2] (cyclically from i1 to i2) followed by the path's inner points
// q .. q + k - 1, forward when the arc ends at a, else backward.
std::vector<int> HalfOfSide(const std::vector<int>& p, int i1, int i2, int a, int q, int k) {
    const int m = static_cast<int>(p.size());
    std::vector<int> corners;
    for (int i = i1;; i = IndexLoop(i + 1, m)) {
        corners.push_back(p[i]);
        if (i == i2) break;
    }
    for (int j = 0; j < k; j++) corners.push_back(p[i2] == a ? q + j : q + k - 1 - j);
    return corners;
}

// Stripe noted for an end, and the end's position in it.
struct StripeNote {
    int stripe = -1, position = -1;
};

// Splits the noted stripe at the noted position when that lies inside it: the entries from
// there on go to a new stripe at the end. Returns the new stripe's index, or -1.
int SplitStripeAt(Shape& shape, const StripeNote& note) {
    if (note.stripe < 0) return -1;
    std::vector<int>& points = shape.stripes[note.stripe].points;
    if (note.position == 0 || note.position == static_cast<int>(points.size()) - 1) return -1;
    Stripe tail;
    tail.points.assign(points.begin() + note.position, points.end());
    points.resize(note.position + 1);
    shape.stripes.push_back(std::move(tail));
    return shape.stripenumber() - 1;
}

// The positions of a and b in the corners, the lower first.
void EndsInSide(const std::vector<int>& p, int a, int b, int& i1, int& i2) {
    const int ia = static_cast<int>(std::find(p.begin(), p.end(), a) - p.begin());
    const int ib = static_cast<int>(std::find(p.begin(), p.end(), b) - p.begin());
    i1 = std::min(ia, ib);
    i2 = std::max(ia, ib);
}

void SplitOneSideShape(Shape& shape, int a, int b, const std::vector<Vec3>& inner) {
    const int k = static_cast<int>(inner.size());
    const std::vector<int> p = shape.sides[0].points;
    const int m = static_cast<int>(p.size());
    const int q = AddPointsToShape(shape, inner);
    int i1, i2;
    EndsInSide(p, a, b, i1, i2);

    shape.stripes.assign(3, Stripe{});
    shape.stripes[0].points.assign(p.begin() + i1, p.begin() + i2 + 1);
    shape.stripes[1].points.assign(p.begin() + i2, p.end());
    shape.stripes[1].points.insert(shape.stripes[1].points.end(), p.begin(), p.begin() + i1 + 1);
    shape.stripes[2].points.push_back(a);
    for (int j = 0; j < k; j++) shape.stripes[2].points.push_back(q + j);
    shape.stripes[2].points.push_back(b);

    // The old side keeps its run at the start; the halves follow it.
    const int n = k + 2;
    shape.triangles.resize(2 * n + m + shape.trianglenumber() - 6);
    SetCenterPointOfShape(shape);
    SetRadiusOfShape(shape);

    shape.sides.resize(3);
    Side& s = shape.sides[0];
    s.visibility = 1;
    for (int h = 1; h <= 2; h++) {
        Side& half = shape.sides[h];
        half.points = h == 1 ? HalfOfSide(p, i1, i2, a, q, k) : HalfOfSide(p, i2, i1, a, q, k);
        half.visibility = 1;
        half.colors = s.colors;
        half.triangles.assign(std::max(half.pointnumber() - 2, 0), 0);
        half.owner = &shape;
    }
    const Vec3 c = GetCenterOfSide(s);
    const Vec3 toside = {c.x - shape.center.x, c.y - shape.center.y, c.z - shape.center.z};
    if (GetAlfaOfTwoVectors(toside, GetNormalOfSide(s)) > std::numbers::pi / 2) {
        std::reverse(s.points.begin(), s.points.end());
        SetTrianglesOfSide(s, 0);
    } else {
        std::reverse(shape.sides[1].points.begin(), shape.sides[1].points.end());
        std::reverse(shape.sides[2].points.begin(), shape.sides[2].points.end());
    }
    SetTrianglesOfSide(shape.sides[1], m - 2);
    SetTrianglesOfSide(shape.sides[2], m - 2 + shape.sides[1].trianglenumber());
}

void SplitSideOfShape(Shape& shape, int d, int a, int b, const std::vector<Vec3>& inner) {
    const int k = static_cast<int>(inner.size());
    const int q = AddPointsToShape(shape, inner);

    // Stripes: note the last occurrence of each end until both are noted, split at them.
    StripeNote na, nb;
    for (int j = 0; j < shape.stripenumber() && (na.stripe < 0 || nb.stripe < 0); j++) {
        const std::vector<int>& points = shape.stripes[j].points;
        for (int pos = 0; pos < static_cast<int>(points.size()); pos++) {
            if (points[pos] == a) na = {j, pos};
            if (points[pos] == b) nb = {j, pos};
            if (na.stripe >= 0 && nb.stripe >= 0) break;
        }
    }
    const int tail = SplitStripeAt(shape, na);
    if (tail >= 0 && nb.stripe == na.stripe && nb.position > na.position) nb = {tail, nb.position - na.position};
    SplitStripeAt(shape, nb);
    Stripe path;
    path.points.push_back(a);
    for (int j = 0; j < k; j++) path.points.push_back(q + j);
    path.points.push_back(b);
    shape.stripes.push_back(std::move(path));

    // Triangles: the side's run goes, the runs after it move down, the halves go at the end.
    const std::vector<int> p = shape.sides[d].points;
    int i1, i2;
    EndsInSide(p, a, b, i1, i2);
    Side added;
    added.visibility = shape.sides[d].visibility;
    added.colors = shape.sides[d].colors;
    added.points = HalfOfSide(p, i2, i1, a, q, k);
    shape.sides[d].points = HalfOfSide(p, i1, i2, a, q, k);
    MoveRunOfSideToEnd(shape, d);
    AddSideToShape(shape, std::move(added));
}
}  // namespace

int SideToSplit(const Shape& shape, int a, int b, const std::vector<Vec3>& path) {
    std::vector<int> candidates;
    for (int d = 0; d < shape.sidenumber(); d++) {
        const std::vector<int>& p = shape.sides[d].points;
        if (std::find(p.begin(), p.end(), a) != p.end() && std::find(p.begin(), p.end(), b) != p.end())
            candidates.push_back(d);
    }
    if (candidates.size() <= 1) return candidates.empty() ? -1 : candidates[0];
    const int n = static_cast<int>(path.size());
    Vec3 r;
    if (n < 3) {
        r = {(path[0].x + path[1].x) / 2, (path[0].y + path[1].y) / 2, (path[0].z + path[1].z) / 2};
    } else {
        for (const Vec3& p : path) r = {r.x + p.x, r.y + p.y, r.z + p.z};
        r = {r.x / n, r.y / n, r.z / n};
    }
    int best = candidates[0];
    float nearest = std::numeric_limits<float>::infinity();
    for (int d : candidates)
        for (int t : shape.sides[d].triangles) {
            const float distance = GetDistancePointTriangle(r, shape, shape.triangles[t]);
            if (distance < nearest) {
                nearest = distance;
                best = d;
            }
        }
    return best;
}

bool SplitKeepsSides(const Shape& shape, int d, int a, int b, int inner) {
    if (!InRange(d, shape.sidenumber()) || a == b) return false;
    const std::vector<int>& p = shape.sides[d].points;
    const int m = static_cast<int>(p.size());
    int i1, i2;
    EndsInSide(p, a, b, i1, i2);
    if (i2 >= m) return false;
    // The halves hold i2 - i1 + 1 and m - (i2 - i1) + 1 corners of the side, each plus the inner points.
    return std::min(i2 - i1 + 1, m - (i2 - i1) + 1) + inner >= 3;
}

bool SplitSideAlongPath(Shape& shape, int d, int a, int b, const std::vector<Vec3>& inner) {
    const int k = static_cast<int>(inner.size());
    if (!SplitKeepsSides(shape, d, a, b, k)) return false;
    if (shape.sidenumber() == 1) SplitOneSideShape(shape, a, b, inner);
    else SplitSideOfShape(shape, d, a, b, inner);
    return true;
}

// [SECTION] Sweeping a side along a path

namespace {

Vec3 Minus(const Vec3& p, const Vec3& q) { return {p.x - q.x, p.y - q.y, p.z - q.z}; }
Vec3 Negated(const Vec3& v) { return {-v.x, -v.y, -v.z}; }

// The unit direction from p to q; the plain difference where the division gives a value that
// is not a number (a segment of no length then turns nothing).
Vec3 PathDirection(const Vec3& p, const Vec3& q) {
    const Vec3 d = Minus(q, p);
    const float length = GetDistanceOfTwoPoints(p, q);
    const Vec3 u = {d.x / length, d.y / length, d.z / length};
    return CheckNan(u.x) || CheckNan(u.y) || CheckNan(u.z) ? d : u;
}

// The frame that follows the path: the rotation so far and the direction it was turned to.
struct PathFrame {
    Matrix3 m;
    Vec3 a;
    void TurnTo(const Vec3& b) {
        VectorRotate(m, a, b);
        a = b;
    }
};

// The side's corners minus its centre, in corner order.
std::vector<Vec3> ProfileOf(const Shape& shape, const Side& side) {
    const Vec3 c = GetCenterOfSide(side);
    std::vector<Vec3> profile;
    for (int p : side.points) profile.push_back(Minus(shape.points[p], c));
    return profile;
}

// Appends the profile turned by the frame and moved to `at` as new points; returns their indexes.
std::vector<int> AddRing(Shape& shape, const Matrix3& m, const std::vector<Vec3>& profile, const Vec3& at) {
    std::vector<int> ring;
    for (const Vec3& b : profile) {
        ring.push_back(shape.pointnumber());
        shape.points.push_back(rounding::Add(TurnVector(m, b), at));
    }
    return ring;
}

// Appends the m quads between rings r and r2 (m points each), k = 0 .. m - 1, k + 1 taken
// cyclically: form I [r[k + 1], r[k], r2[k], r2[k + 1]], else form II [r[k], r[k + 1], r2[k + 1], r2[k]].
void AddQuads(Shape& shape, const std::vector<int>& r, const std::vector<int>& r2, bool formone, const ColorBlock& colors) {
    const int m = static_cast<int>(r.size());
    for (int k = 0; k < m; k++) {
        const int k1 = IndexLoop(k + 1, m);
        Side quad;
        quad.visibility = 1;
        quad.colors = colors;
        quad.owner = &shape;
        quad.points = formone ? std::vector<int>{r[k1], r[k], r2[k], r2[k1]} : std::vector<int>{r[k], r[k1], r2[k1], r2[k]};
        shape.sides.push_back(std::move(quad));
    }
}


// One side, open: start cap, walls, end cap.
void SweepOneSideOpen(Shape& shape, const std::vector<Vec3>& path) {
    const int n = static_cast<int>(path.size());
    Side& side = shape.sides[0];
    const Vec3 u = PathDirection(path[0], path[1]);
    PathFrame frame{Matrix3{}, Negated(GetNormalOfSide(side))};
    if (GetAlfaOfTwoVectors(frame.a, u) > std::numbers::pi / 2) {
        std::reverse(side.points.begin(), side.points.end());
        frame.a = Negated(frame.a);
    }
    const Vec3 c = GetCenterOfSide(side);
    for (int p : side.points) shape.points[p] = Minus(shape.points[p], c);
    const std::vector<Vec3> profile = ProfileOf(shape, side);
    frame.TurnTo(u);
    for (size_t k = 0; k < profile.size(); k++) shape.points[side.points[k]] = rounding::Add(TurnVector(frame.m, profile[k]), c);
    side.visibility = 1;
    const ColorBlock colors = side.colors;
    std::vector<int> ring = side.points;
    for (int i = 1; i < n; i++) {
        frame.TurnTo(i < n - 1 ? PathDirection(path[i - 1], path[i + 1]) : PathDirection(path[n - 2], path[n - 1]));
        const std::vector<int> next = AddRing(shape, frame.m, profile, path[i]);
        AddQuads(shape, ring, next, true, colors);
        ring = next;
    }
    Side cap;
    cap.visibility = 1;
    cap.colors = colors;
    cap.owner = &shape;
    cap.points.assign(ring.rbegin(), ring.rend());
    shape.sides.push_back(std::move(cap));
}

// One side, closed on the path's start: a ring all round, the side itself gone.
void SweepOneSideClosed(Shape& shape, const std::vector<Vec3>& path) {
    const int n = static_cast<int>(path.size());
    Side side = std::move(shape.sides[0]);
    const Vec3 u = PathDirection(path[0], path[1]);
    PathFrame frame{Matrix3{}, Negated(GetNormalOfSide(side))};
    if (GetAlfaOfTwoVectors(frame.a, u) < std::numbers::pi / 2) {
        std::reverse(side.points.begin(), side.points.end());
        frame.a = Negated(frame.a);
    }
    const std::vector<Vec3> profile = ProfileOf(shape, side);
    shape.points.clear();
    shape.sides.clear();
    std::vector<std::vector<int>> rings;
    for (int i = 0; i < n - 1; i++) {
        frame.TurnTo(PathDirection(path[i == 0 ? n - 2 : i - 1], path[i + 1]));
        rings.push_back(AddRing(shape, frame.m, profile, path[i]));
    }
    for (int i = 0; i < n - 1; i++) AddQuads(shape, rings[i], rings[(i + 1) % (n - 1)], true, side.colors);
    // Sharp points beyond the rings' points have nothing left to name.
    std::erase_if(shape.vertexes, [&shape](int v) { return v >= shape.pointnumber(); });
}

// Several sides, open: walls up from the side, the side moved to the last ring.
void SweepSideOpen(Shape& shape, int d, const std::vector<Vec3>& path) {
    const int n = static_cast<int>(path.size());
    PathFrame frame{Matrix3{}, GetNormalOfSide(shape.sides[d])};
    const std::vector<Vec3> profile = ProfileOf(shape, shape.sides[d]);
    const ColorBlock colors = shape.sides[d].colors;
    std::vector<int> ring = shape.sides[d].points;
    for (int i = 1; i < n; i++) {
        frame.TurnTo(i < n - 1 ? PathDirection(path[i - 1], path[i + 1]) : PathDirection(path[n - 2], path[n - 1]));
        const std::vector<int> next = AddRing(shape, frame.m, profile, path[i]);
        AddQuads(shape, ring, next, false, colors);
        ring = next;
    }
    shape.sides[d].points = ring;
}

// The cyclic shift s of e that brings it nearest to b: the least sum over k of |b[k] - e[k - s]|,
// the first on a tie.
int NearestShift(const std::vector<Vec3>& b, const std::vector<Vec3>& e) {
    const int m = static_cast<int>(b.size());
    int best = 0;
    float least = 0;
    for (int s = 0; s < m; s++) {
        float sum = 0;
        for (int k = 0; k < m; k++) sum += GetDistanceOfTwoPoints(b[k], e[((k - s) % m + m) % m]);
        if (s == 0 || sum < least) {
            least = sum;
            best = s;
        }
    }
    return best;
}

// Several sides, closed on side t: a tube of blended rings from d to t, both sides gone.
void SweepSideToSide(Shape& shape, int d, int t, const std::vector<Vec3>& path) {
    const int n = static_cast<int>(path.size());
    const Side& from = shape.sides[d];
    const Side& to = shape.sides[t];
    const int m = from.pointnumber();
    const std::vector<Vec3> b = ProfileOf(shape, from);
    std::vector<Vec3> e = ProfileOf(shape, to);
    std::reverse(e.begin(), e.end());
    // Bring the target's outline into the side's frame, walking the path backwards.
    PathFrame back{Matrix3{}, Negated(GetNormalOfSide(to))};
    for (int i = n - 1; i >= 2; i--) back.TurnTo(PathDirection(path[i - 2], path[i]));
    back.TurnTo(GetNormalOfSide(from));
    for (Vec3& v : e) v = TurnVector(back.m, v);
    const int sigma = NearestShift(b, e);
    std::vector<Vec3> f(m);
    for (int k = 0; k < m; k++) f[k] = e[((k - sigma) % m + m) % m];

    PathFrame frame{Matrix3{}, GetNormalOfSide(from)};
    const ColorBlock colors = from.colors;
    std::vector<int> ring = from.points;
    const float steps = static_cast<float>(n - 1);
    for (int i = 1; i <= n - 2; i++) {
        frame.TurnTo(PathDirection(path[i - 1], path[i + 1]));
        const float wf = static_cast<float>(i), wb = static_cast<float>(n - 1 - i);
        std::vector<Vec3> blend(m);
        for (int k = 0; k < m; k++)
            blend[k] = {(wf * f[k].x + wb * b[k].x) / steps, (wf * f[k].y + wb * b[k].y) / steps,
                        (wf * f[k].z + wb * b[k].z) / steps};
        const std::vector<int> next = AddRing(shape, frame.m, blend, path[i]);
        AddQuads(shape, ring, next, false, colors);
        ring = next;
    }
    // The last ring meets the target's corners in matched order: ring point k lies over T[m - 1 - k + sigma].
    const std::vector<int>& corners = shape.sides[t].points;
    std::vector<int> end(m);
    for (int k = 0; k < m; k++) end[k] = corners[((m - 1 - k + sigma) % m + m) % m];
    AddQuads(shape, ring, end, false, colors);
    shape.sides.erase(shape.sides.begin() + std::max(d, t));
    shape.sides.erase(shape.sides.begin() + std::min(d, t));
}

}  // namespace

bool SweepSide(Shape& shape, int d, const std::vector<Vec3>& path, bool closed, int target) {
    if (!InRange(d, shape.sidenumber()) || shape.sides[d].pointnumber() < 3) return false;
    const int n = static_cast<int>(path.size());
    const bool oneside = shape.sidenumber() == 1;
    if (oneside ? n < (closed ? 4 : 2) : n < (closed ? 3 : 2)) return false;
    if (!oneside && closed &&
        (target == d || !InRange(target, shape.sidenumber()) || shape.sides[target].pointnumber() != shape.sides[d].pointnumber()))
        return false;
    DiscardDerived(shape);
    if (oneside && closed) SweepOneSideClosed(shape, path);
    else if (oneside) SweepOneSideOpen(shape, path);
    else if (closed) SweepSideToSide(shape, d, target, path);
    else SweepSideOpen(shape, d, path);
    return true;
}
