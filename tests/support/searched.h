// The edge pairing as a plain scan over the edges made so far: the reference that the
// bucketed pairing and the rounded copy's derived edges are checked and timed against.
#pragma once

#include <vector>

#include "scene/records.h"

// The edges SetEdgesOfShape makes, found by looking through all edges made so far for the
// first one that runs the other way with its two triangles still equal. Cost: edges times
// directed edges.
inline std::vector<Edge> SearchEdges(const Shape& shape) {
    std::vector<Edge> edges;
    for (int s = 0; s < shape.sidenumber(); s++)
        for (int t : shape.sides[s].triangles)
            for (int j = 0; j < 3; j++) {
                const int from = shape.triangles[t].points[j];
                const int to = shape.triangles[t].points[(j + 1) % 3];
                bool paired = false;
                for (Edge& e : edges)
                    if (e.points[0] == to && e.points[1] == from && e.triangles[0] == e.triangles[1]) {
                        e.triangles[1] = t;
                        e.sides[1] = s;
                        paired = true;
                        break;
                    }
                if (!paired) edges.push_back(Edge{{from, to}, {t, t}, {s, s}});
            }
    return edges;
}
