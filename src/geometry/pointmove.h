// Moving points without a full rebuild: the tables of a shape and its rounded copy that let a
// move recompute only the entries that read the moved points.
#pragma once

#include <array>
#include <vector>

#include "scene/records.h"

// What a shape's topology fixes for a partial update, built once from a shape and its rounded
// copy and valid while their topology stays (a move of points keeps it).
// Memory, in 4-byte words, for P points, T triangles, E edges and R rounded points: 10 per
// triangle (corners, edge lists, first face points, a scratch mark), 3 per edge (the edges at
// each point, a mark), about 10 per point plus one per side corner (offsets, side lists,
// crease neighbours, first moves, marks) and 1.25 per rounded point (its class and mark):
// about 110 MB for the 1M-triangle torus.
struct PointMoveTables {
    bool usable = false;                // false: the shapes are outside what the update handles
    std::vector<int> cornerstart;       // per point p: its corners are corners[cornerstart[p] ..
    std::vector<int> corners;           // cornerstart[p + 1]), each 3 t + j, ascending
    std::vector<int> sidestart;         // per point: the sides listing it among their corners,
    std::vector<int> sides;             // ascending, each once
    std::vector<int> edgestart;         // per point: its edge points' slots 2 e (as the edge's first
    std::vector<int> edgeslots;         // end) or 2 e + 1 (as its second), in edge order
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
