// Moving points without a full rebuild: the tables of a shape and its rounded copy that let a
// move recompute only the entries that read the moved points.
#pragma once

#include <array>
#include <vector>

#include "scene/records.h"

// What a shape's topology fixes for a partial update, built once from a shape and its rounded
// copy and valid while their topology stays (a move of points keeps it).
// Memory, in 4-byte words, for P points, T triangles, E edges and R rounded points: 11 per
// triangle (corners, edge lists, first face points, the rounded edges' starts, a scratch
// mark), 3 per edge (the edges at each point, a mark), about 12 per point plus 4 per side
// corner (offsets, side lists, room for re-cut corners and edges, crease neighbours, first
// moves, marks), 3 per stripe entry and 1.25 per rounded point (its class and mark).
// BM_PointMoveTables in bench_drag measures it (docs/performance.md).
struct PointMoveTables {
    bool usable = false;                // false: the shapes are outside what the update handles
    // Corner and edge lists leave room for every cut of the point's sides: a re-cut side may
    // give a point more corners and edges than it had.
    std::vector<int> cornerstart;       // per point p: its corners are corners[cornerstart[p] ..
    std::vector<int> cornerend;         // cornerend[p]), each 3 t + j, ascending; room up to
    std::vector<int> corners;           // cornerstart[p + 1]
    std::vector<int> sidestart;         // per point: the sides listing it among their corners,
    std::vector<int> sides;             // ascending, each once
    std::vector<int> edgestart;         // per point: its edge points' slots 2 e (as the edge's first
    std::vector<int> edgeend;           // end) or 2 e + 1 (as its second), in edge order, at
    std::vector<int> edgeslots;         // edgeslots[edgestart[p] .. edgeend[p]), room up to edgestart[p + 1]
    std::vector<int> stripestart;       // per point: where it stands in the stripes, as pairs
    std::vector<std::array<int, 2>> stripeslots;    // (stripe, entry)
    std::vector<int> roundedgestart;    // per triangle: the first of the rounded copy's edges its
                                        // block of nine makes (they follow in a row)
    std::vector<int> creasestart;       // per point: the crease points smoothed between it and
    std::vector<int> creasepoints;      // another point
    std::vector<std::array<int, 3>> triangleedges;  // per triangle its three edges in edge order
    std::vector<unsigned char> classes;             // the source's point classes (PointClass)
    std::vector<unsigned char> roundclasses;        // the rounded copy's point classes
    std::vector<unsigned char> marks;               // rounding marks (MarkPointsOfShape)
    std::vector<std::array<int, 2>> neighbours;     // crease neighbours (MarkPointsOfShape)
    std::vector<Vec3> faces;            // the rounding's first face points, one per triangle
    std::vector<Vec3> moved;            // the rounding's first moves, one per point
    // Scratch marks, one per point, triangle and edge: an entry is marked when it equals
    // `generation`.
    std::vector<unsigned> pointmark, trianglemark, edgemark, roundmark;
    unsigned generation = 0;
};

// Builds the tables for `shape` and `round` = RoundShape(shape). They are usable when the
// sides list every triangle once, in index order, and the rounded copy cut every triangle
// into the nine of three distinct corners along three distinct edges (RoundShape's common
// case); otherwise usable is false and UpdateMovedPoints must not be called.
// Cost: linear in the source and rounded shapes.
void SetPointMoveTables(const Shape& shape, const Shape& round, PointMoveTables& tables);

// The entries a move rewrote, per copy: point indexes, normal indexes and triangle indexes
// (triangle normals). Each list may hold an index more than once.
struct MovedEntries {
    std::vector<int> points, normals, triangles;
    void clear() {
        points.clear();
        normals.clear();
        triangles.clear();
    }
};

// After shape.points changed at the indexes in `moved` (in range; repeats allowed), with the
// triangles the same as before: recomputes shape's triangle normals and corner normals and
// round's points, triangle normals and corner normals that read those points, each from
// scratch in the order SetCornerNormalsOfShape and RoundShape take it, so that the result is
// bit for bit theirs. Centre and radius are left alone. Lists the rewritten entries of shape
// in `source` and of round in `rounded`.
// Pre: tables.usable, built from shape and round as they were before the move, and kept by
// every UpdateMovedPoints since. Cost: the moved points' triangles and the rounded entries
// within two rings of them.
void UpdateMovedPoints(Shape& shape, Shape& round, PointMoveTables& tables, const std::vector<int>& moved,
                       MovedEntries& source, MovedEntries& rounded);

// The records a re-cut side rewrote, besides the entries UpdateMovedPoints lists afterwards:
// the shape's triangles and edges, the rounded copy's triangles, edges and stripe entries
// (stripe, entry) and whether its sharp points; and the side's corners, whose normals and
// rounded entries must follow.
struct RecutEntries {
    std::vector<int> triangles, edges, roundtriangles, roundedges, points;
    std::vector<int> normals, roundnormals;   // moved to other indexes (their values too)
    std::vector<std::array<int, 2>> roundstripes;
    bool roundvertexes = false;
    void clear() {
        roundvertexes = false;
        normals.clear();
        roundnormals.clear();
        triangles.clear();
        edges.clear();
        roundtriangles.clear();
        roundedges.clear();
        points.clear();
        roundstripes.clear();
    }
};

// After SetTrianglesOfSide gave side s of `shape` other triangles than `old` (its block as it
// was, as many triangles): rewrites what SetEdgesOfShape, SetCornerNormalsOfShape and
// RoundShape number from the triangles, locally and as they would: the block's normal
// indexes, the edges the block makes (a run of indexes, renumbered within it) and those it
// pairs, the rounded blocks of the side and of the triangles across its renumbered edges,
// their rounded edges, stripes and sharp points along them, and the tables. Positions are left
// to UpdateMovedPoints, which must then be called with the side's corners among the moved
// points (appended to changed.points). Appends what it rewrote to `changed`.
// A corner with a flat normal per corner (and as many in the rounded copy) that gains or loses
// corners shifts the normals of the later points: when the shifts cancel within the side's
// corners, the normals of the points from the first such corner to the last are numbered
// anew, and listed in changed.normals and changed.roundnormals (the caller adds them to the
// view transfer's entries). Sharp edges renumbered renumber the rounded normals of the run.
// Returns false when the change is not confined so (shifts that do not cancel; a pairing that
// reaches beyond the block; two edges on one pair of points; corners or edges beyond the
// tables' room): then the shape, its rounded copy and the tables may be left half
// rewritten, and the caller must rebuild them in full.
// Pre: tables.usable and current for shape and round, except for the side's new triangles.
// Cost: the side's triangles and the blocks across its edges.
bool FollowNewCutOfSide(Shape& shape, Shape& round, PointMoveTables& tables, int s, const std::vector<Triangle>& old,
                        RecutEntries& changed);

