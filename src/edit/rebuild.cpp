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

namespace {
// The tables of the last shape moved, valid while it keeps the revision they were made for.
struct PointMoveCache {
    const Shape* shape = nullptr;
    unsigned long long revision = 0;
    PointMoveTables tables;
    MovedEntries source, rounded;
    std::vector<Triangle> saved;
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

// Cuts the sides that hold a moved point again; false when a cut differs from the old one or
// nudged a point, with the triangles and points as they were.
bool SidesKeepTheirCuts(Shape& shape, const std::vector<int>& moved) {
    PointMoveCache& cache = pointmovecache;
    const PointMoveTables& t = cache.tables;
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
        bool same = true;
        for (int k = 0; k < side.trianglenumber() && same; k++)
            same = std::equal(cache.saved[k].points, cache.saved[k].points + 3, shape.triangles[start + k].points);
        std::copy(cache.saved.begin(), cache.saved.end(), begin);
        if (shape.points[0].x != first.x || shape.points[0].y != first.y || shape.points[0].z != first.z) {
            shape.points[0] = first;
            return false;
        }
        if (!same) return false;
    }
    return true;
}
}  // namespace

void RebuildShapePoints(int i, const std::vector<int>& moved) {
    assert(i >= 0 && i < shapenumber() && "RebuildShapePoints needs the index of a shape");
    Shape& shape = *shapes[i];
    PointMoveCache& cache = pointmovecache;
    if (cache.shape != &shape || cache.revision != shape.revision || !SidesKeepTheirCuts(shape, moved)) {
        RebuildShapeFully(i);
        return;
    }
    Shape& round = *round1[i];
    UpdateMovedPoints(shape, round, cache.tables, moved, cache.source, cache.rounded);
    // The tail of ChangeShape, without the copies it would make anew.
    shape.revision = NewRevision();
    scenestamp++;
    SetCenterPointOfShape(shape);
    SetRadiusOfShape(shape);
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
