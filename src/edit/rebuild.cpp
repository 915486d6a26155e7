// The rebuild chain after an edit of one shape or of the whole scene.
#include "edit/rebuild.h"

#include <algorithm>
#include <cassert>

#include "edit/active.h"
#include "geometry/normals.h"
#include "geometry/pointmove.h"
#include "geometry/triangulate.h"
#include "scene/scene.h"
#include "view/view.h"

void DeriveShape(Shape& shape, ShapeChange change) {
    if (change == CHANGE_COMPLETE) return;
    SetTrianglesOfShape(shape);
    if (change == CHANGE_TOPOLOGY) SetStripesOfShape(shape);
    SetNormalsOfShape(shape);
}

void RebuildShape(int i, ShapeChange change) {
    assert(i >= 0 && i < shapenumber() && "RebuildShape needs the index of a shape");
    DeriveShape(*shapes[i], change);
    ChangeShape(i);
    TransferOneShape(i);
    if (change == CHANGE_POINTS)
        ChangeActives();
    else
        SetActives();
    rdstate |= 1;
}

void RebuildScene(ShapeChange change) {
    if (change != CHANGE_COMPLETE) {
        for (int i = 0; i < shapenumber(); i++) {
            DeriveShape(*shapes[i], change);
            ChangeShape(i);
        }
    }
    TransferAllShape();
    SetActives();
    SearchActive();
    rdstate |= 1;
}

unsigned long long pointmovefallbacks = 0;
unsigned long long pointmoverecuts = 0;
bool pointmovefollowscuts = true;

namespace {
// The tables of the last shape moved, valid while it keeps the revision they were made for.
struct PointMoveCache {
    const Shape* shape = nullptr;
    unsigned long long revision = 0;
    PointMoveTables tables;
    MovedEntries source, rounded;
    std::vector<Triangle> saved;
    RecutEntries recut;
    std::vector<int> points;
};
PointMoveCache pointmovecache;

void RebuildShapeFully(int i) {
    pointmovefallbacks++;
    Shape& shape = *shapes[i];
    // A degenerate side nudges point 0 on every cut, which a partial update would not repeat.
    const Vec3 first = shape.pointnumber() > 0 ? shape.points[0] : Vec3{};
    RebuildShape(i, CHANGE_POINTS);
    PointMoveCache& cache = pointmovecache;
    cache.shape = nullptr;
    if (shape.pointnumber() > 0 && (shape.points[0].x != first.x || shape.points[0].y != first.y ||
                                    shape.points[0].z != first.z))
        return;
    SetPointMoveTables(shape, *round1[i], cache.tables);
    if (!cache.tables.usable) return;
    cache.shape = &shape;
    cache.revision = shape.revision;
}

// Cuts the sides that hold a moved point again and follows each cut that changed
// (FollowNewCutOfSide, which lists what it rewrote in cache.recut); false when a cut nudged a
// point or a changed cut cannot be followed locally, and the shape must be rebuilt in full.
bool RecutSides(Shape& shape, Shape& round, const std::vector<int>& moved) {
    PointMoveCache& cache = pointmovecache;
    const PointMoveTables& t = cache.tables;
    cache.recut.clear();
    std::vector<int> sides;
    for (int p : moved)
        for (int k = t.sidestart[p]; k < t.sidestart[p + 1]; k++) sides.push_back(t.sides[k]);
    if (sides.empty()) return true;
    std::sort(sides.begin(), sides.end());
    sides.erase(std::unique(sides.begin(), sides.end()), sides.end());
    const Vec3 first = shape.points[0];
    for (int s : sides) {
        Side& side = shape.sides[s];
        if (side.pointnumber() < 3) continue;
        const int start = side.triangles[0];
        const auto begin = shape.triangles.begin() + start, end = begin + side.trianglenumber();
        cache.saved.assign(begin, end);
        SetTrianglesOfSide(side, start);
        if (shape.points[0].x != first.x || shape.points[0].y != first.y || shape.points[0].z != first.z) {
            shape.points[0] = first;
            return false;
        }
        bool same = true;
        for (int k = 0; k < side.trianglenumber() && same; k++)
            same = std::equal(cache.saved[k].points, cache.saved[k].points + 3, shape.triangles[start + k].points);
        if (same) {
            std::copy(cache.saved.begin(), cache.saved.end(), begin);
            continue;
        }
        if (!pointmovefollowscuts || !FollowNewCutOfSide(shape, round, cache.tables, s, cache.saved, cache.recut))
            return false;
        pointmoverecuts++;
    }
    return true;
}

// While the view copies hold the topology, the records a re-cut rewrote go over to them too;
// a copy whose arrays are empty holds none.
void CarryRecut(int i, const RecutEntries& recut) {
    auto carry = [](const Shape& from, Shape& to, const std::vector<int>& triangles, const std::vector<int>& edges) {
        if (to.trianglenumber() == from.trianglenumber())
            for (int t : triangles) {
                std::copy(from.triangles[t].points, from.triangles[t].points + 3, to.triangles[t].points);
                std::copy(from.triangles[t].normals, from.triangles[t].normals + 3, to.triangles[t].normals);
            }
        if (to.edgenumber() == from.edgenumber())
            for (int e : edges) to.edges[e] = from.edges[e];
    };
    carry(*shapes[i], *shapest[i], recut.triangles, recut.edges);
    carry(*round1[i], *round1t[i], recut.roundtriangles, recut.roundedges);
    const Shape& round = *round1[i];
    Shape& view = *round1t[i];
    if (recut.roundvertexes && view.vertexnumber() == round.vertexnumber()) view.vertexes = round.vertexes;
    if (view.stripenumber() == round.stripenumber())
        for (const auto& [stripe, k] : recut.roundstripes)
            if (view.stripes[stripe].pointnumber() == round.stripes[stripe].pointnumber())
                view.stripes[stripe].points[k] = round.stripes[stripe].points[k];
}
}  // namespace

void RebuildShapePoints(int i, const std::vector<int>& moved) {
    assert(i >= 0 && i < shapenumber() && "RebuildShapePoints needs the index of a shape");
    Shape& shape = *shapes[i];
    PointMoveCache& cache = pointmovecache;
    Shape& round = *round1[i];
    if (cache.shape != &shape || cache.revision != shape.revision || !RecutSides(shape, round, moved)) {
        RebuildShapeFully(i);
        return;
    }
    if (cache.recut.points.empty()) {
        UpdateMovedPoints(shape, round, cache.tables, moved, cache.source, cache.rounded);
    } else {
        // The re-cut sides' corners read other triangles now: their entries follow too.
        cache.points.assign(moved.begin(), moved.end());
        cache.points.insert(cache.points.end(), cache.recut.points.begin(), cache.recut.points.end());
        UpdateMovedPoints(shape, round, cache.tables, cache.points, cache.source, cache.rounded);
        cache.source.normals.insert(cache.source.normals.end(), cache.recut.normals.begin(), cache.recut.normals.end());
        cache.rounded.normals.insert(cache.rounded.normals.end(), cache.recut.roundnormals.begin(),
                                     cache.recut.roundnormals.end());
        CarryRecut(i, cache.recut);
    }
    // The tail of ChangeShape, without the copies it would make anew.
    shape.revision = NewRevision();
    scenestamp++;
    SetCenterPointOfShape(shape);
    shape.radius = GetRadiusOfShape(shape);
    round.center = shape.center;
    round.radius = shape.radius;
    const unsigned long long oldstamp = copystamps[i];
    copystamps[i] = ++scenestamp;
    shapest[i]->revision = shape.revision;
    round1t[i]->center = round.center;
    round1t[i]->radius = round.radius;
    TransferMovedEntries(i, oldstamp, cache.source, cache.rounded);
    cache.revision = shape.revision;
    ChangeActives();
    rdstate |= 1;
}
