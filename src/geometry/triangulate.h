// Cutting sides into triangles by ear clipping.
#pragma once

#include <array>
#include <vector>

#include "geometry/stripes.h"
#include "scene/records.h"

// Cuts the side into pointnumber - 2 triangles written to owner->triangles[start ..] and
// sets side.triangles[k] = start + k. The ear at each step is the qualifying corner (no other
// remaining corner in its triangle by InTheTriangle2d, the boundary counting as inside) with
// the smallest interior angle, the first in corner order on a tie; corner 0 of the remaining
// list when none qualifies. Every triangle keeps the side's corner order, so its normal points
// the side's way. A side of 3 corners gives (0, 1, 2).
// Cost: GetNormalOfSide's, then the ear search: a heap gives the candidates by angle, a
// corner is tested again only when its own triangle changes or the corner that blocked it is
// clipped, and a test looks only at remaining corners that the triangle's box reaches: in a
// few grid cells for a small triangle, else in a k-d tree (built once the grid has spent about
// as much on large triangles) whose nodes are passed by where two of the orientations the test
// compares have opposite exact signs. Spiral, comb, zig-zag and self-crossing sides of random
// corners cost about n log n, convex ones a little more; star-shaped ones grow like n^1.4
// (bench_triangulate; figures in docs/performance.md). The result never depends on the cost. Takes the side's plane, so a degenerate side nudges point 0 of the owner (see
// GetNormalOfSide).
// Pre: owner->triangles holds at least start + pointnumber - 2 entries and side.triangles
// holds pointnumber - 2 entries. A side of fewer than 3 corners is left alone.
void SetTrianglesOfSide(Side& side, int start);

// How the ear clipping finds its ears; every way gives the same triangles.
enum EarSearch {
    EAR_SEARCH_AUTO,  // the plain scan for sides of up to 16 corners, the heap, grid and tree above
    EAR_SEARCH_SCAN,  // each step tests every remaining corner against every other
    EAR_SEARCH_GRID,  // the heap of candidates, the grid and (once large ears cost enough) the
                      // tree of remaining corners
    EAR_SEARCH_TREE,  // as EAR_SEARCH_GRID with the tree built at once: every large ear in it
};

// The ear clipping of SetTrianglesOfSide on a polygon's corners in 2D (n of them): n - 2
// triangles of corner positions (prev, ear, next) in clipping order, the last one the three
// corners left in list order. Fewer than 3 corners give none. Any coordinates are taken,
// infinite and NaN ones included.
std::vector<std::array<int, 3>> GetEarsOfPolygon(const std::vector<Vec2>& corners,
                                                 EarSearch search = EAR_SEARCH_AUTO);

// Triangulates every side in side order into one contiguous block each (side s starts at
// the sum of pointnumber - 2 over sides 0..s-1), sizing the triangle arrays; the shape's
// triangles are replaced. A side of fewer than 3 corners gets no triangles.
void SetTrianglesOfShape(Shape& shape);
