// The rebuild chain after an edit of one shape or of the whole scene.
#include "edit/rebuild.h"

#include <algorithm>
#include <cassert>
#include <string>

#include "edit/active.h"
#include "geometry/normals.h"
#include "geometry/pointmove.h"
#include "geometry/shapeedit.h"
#include "geometry/triangulate.h"
#include "scene/scene.h"
#include "view/view.h"

// Counters and a switch for measuring; the benchmarks and tests declare them (support/measure.h).
unsigned long long pointmovefallbacks = 0;   // partial rebuilds that fell back to the full one
unsigned long long pointmoverecuts = 0;      // re-cut sides whose new triangles were followed locally
bool pointmovefollowscuts = true;            // false: a changed cut always falls back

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

// Frees the tables, for a shape that changed or went, or a scene replaced.
void FreePointMoveCache() { pointmovecache = PointMoveCache{}; }

void CheckInDebug([[maybe_unused]] int i) {
#ifndef NDEBUG
    const std::string broken = CheckShape(*shapes[i]);
    assert(broken.empty() && "an edit broke an invariant of the shape (CheckShape says which)");
#endif
}

// The rounded copy's sides take the looks of the master copy's.
void CarryLooks(int i) {
    const Shape& shape = *shapes[i];
    Shape& round = *round1[i];
    const int n = std::min(shape.sidenumber(), round.sidenumber());
    for (int s = 0; s < n; s++) {
        round.sides[s].visibility = shape.sides[s].visibility;
        round.sides[s].colors = shape.sides[s].colors;
    }
}

// The full rebuild. The point move's tables of the shape are freed, or, for the fall-back step
// of a move that makes them anew at once, only marked stale, keeping their memory.
void RebuildShapeWhole(int i, ShapeChange change, bool keeptables = false) {
    if (pointmovecache.shape == shapes[i].get()) {
        if (keeptables) pointmovecache.shape = nullptr;
        else FreePointMoveCache();
    }
    DeriveShape(*shapes[i], change);
    ChangeShape(i);
    TransferOneShape(i);
    if (change == CHANGE_POINTS)
        ChangeActives();
    else
        SetActives();
    rdstate |= 1;
    CheckInDebug(i);
}

void RebuildShapeFully(int i) {
    pointmovefallbacks++;
    Shape& shape = *shapes[i];
    // A degenerate side nudges point 0 on every cut, which a partial update would not repeat.
    const Vec3 first = shape.pointnumber() > 0 ? shape.points[0] : Vec3{};
    RebuildShapeWhole(i, CHANGE_POINTS, true);
    PointMoveCache& cache = pointmovecache;
    if (shape.pointnumber() > 0 && (shape.points[0].x != first.x || shape.points[0].y != first.y ||
                                    shape.points[0].z != first.z))
        return;
    SetPointMoveTables(shape, *round1[i], cache.tables);
    if (!cache.tables.usable) {
        FreePointMoveCache();
        return;
    }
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

void RebuildShapePoints(int i, const std::vector<int>& moved) {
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
    }
    const MovedCopies copies = {ChangeMovedShape(i), &cache.source, &cache.rounded};
    TransferOneShape(i, &copies);
    cache.revision = shape.revision;
    ChangeActives();
    rdstate |= 1;
    CheckInDebug(i);
}
}  // namespace

void RebuildShape(int i, ShapeChange change, const std::vector<int>& moved) {
    assert(i >= 0 && i < shapenumber() && "RebuildShape needs the index of a shape");
    if (change == CHANGE_LOOK) {
        CarryLooks(i);
        MarkShapeEdited(i);
        TouchActives();
        rdstate |= 1;
        CheckInDebug(i);
    } else if (change == CHANGE_POINTS && !moved.empty()) {
        RebuildShapePoints(i, moved);
    } else {
        RebuildShapeWhole(i, change);
    }
}

namespace {
// Steps a view copy's entries in place: its points, and for a turn its normals and triangle normals.
void StepViewCopy(const ViewStep& step, Shape& view) {
    StepViewPoints(step, view.points.data(), view.pointnumber());
    StepViewVectors(step, view.normals.data(), view.normalnumber());
    StepViewVectors(step, view.trianglenormals.data(), static_cast<int>(view.trianglenormals.size()));
}
}  // namespace

void RebuildShapeStepped(int i, const ViewStep& step) {
    assert(i >= 0 && i < shapenumber() && "RebuildShapeStepped needs the index of a shape");
    assert(step.kind != STEP_SCALE && "a scaling changes the form: it is rounded again");
    if (pointmovecache.shape == shapes[i].get()) FreePointMoveCache();
    const int current = CurrentViewCopies(i);
    if (current & 2) {
        StepViewCopy(step, *round1t[i]);   // round1[i] follows when settled
    } else {
        SettleRoundedCopy(i);
        Shape& round = *round1[i];
        StepPoints(mainview, step, round.points.data(), round.pointnumber());
        StepVectors(mainview, step, round.normals.data(), round.normalnumber());
        TurnVectorsAtOnce(mainview, step, round.trianglenormals.data(), static_cast<int>(round.trianglenormals.size()));
    }
    if (current & 1) StepViewCopy(step, *shapest[i]);
    const MovedCopies copies = {ChangeMovedShape(i), nullptr, nullptr, current, (current & 2) != 0};
    TransferOneShape(i, &copies);
    ChangeActives();
    rdstate |= 1;
    CheckInDebug(i);
}

void RebuildShapeLaidOut(int i) {
    assert(i >= 0 && i < shapenumber() && "RebuildShapeLaidOut needs the index of a shape");
    SetNormalsOfShape(*shapes[i]);
    RebuildShapeWhole(i, CHANGE_COMPLETE);
}

void RebuildScene(ShapeChange change) {
    FreePointMoveCache();
    if (change != CHANGE_COMPLETE) {
        for (int i = 0; i < shapenumber(); i++) {
            if (change == CHANGE_LOOK) {
                CarryLooks(i);
                MarkShapeEdited(i);
                continue;
            }
            DeriveShape(*shapes[i], change);
            ChangeShape(i);
        }
    }
    TransferAllShape();
    SetActives();
    SearchActive();
    rdstate |= 1;
#ifndef NDEBUG
    for (int i = 0; i < shapenumber(); i++) CheckInDebug(i);
#endif
}

void ResetRebuild() { FreePointMoveCache(); }
