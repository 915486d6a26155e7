// Vertex batches: interleaved vertices collected on the processor and drawn with one
// glDrawArrays, shared by the scene drawing and the wire.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "geometry/vector.h"

// Vertices collected for one or more glDrawArrays: `stride` interleaved floats per vertex,
// x y z first. The storage only grows (zeroed once when it grows), so a batch kept from
// frame to frame costs no allocation; Trim gives it back once it is far larger than the
// frames since the last Trim needed.
struct VertexBatch {
    explicit VertexBatch(int floats) : stride(floats) {}
    std::vector<float> data;   // storage; the first `used` floats are the vertices
    size_t used = 0;
    size_t peak = 0;           // the most floats used since the last Trim
    int stride;
    // Room for `floats` more floats at the end; the pointer is valid until the next Extend.
    float* Extend(size_t floats) {
        if (used + floats > data.size()) data.resize(std::max(used + floats, 2 * data.size()));
        float* p = data.data() + used;
        used += floats;
        return p;
    }
    int Count() const { return static_cast<int>(used / static_cast<size_t>(stride)); }
    void Clear() {
        peak = std::max(peak, used);
        used = 0;
    }
    void Trim() {
        peak = std::max(peak, used);
        if (data.size() > 4 * peak + (size_t{1} << 20)) data = {};
        peak = 0;
    }
};

// Draws a batch of x y z r g b a vertices as `mode` primitives (a GLenum) and empties it.
void DrawColorBatch(VertexBatch& batch, unsigned int mode);

// What can reach a pixel: the view (half extents x and y in view units, depth -2 to 2 as the
// projection gives it) widened by a margin. A triangle, line or marker whose corners all lie
// beyond one face of the box draws nothing, so the frame leaves it out; a corner that is not
// a number is never beyond.
struct ViewBox {
    float x = 0, y = 0, z = 0;
    bool Beyond(const Vec3& a, const Vec3& b) const {
        return (a.x < -x && b.x < -x) || (a.x > x && b.x > x) || (a.y < -y && b.y < -y) || (a.y > y && b.y > y) ||
               (a.z < -z && b.z < -z) || (a.z > z && b.z > z);
    }
    bool Beyond(const Vec3& a, const Vec3& b, const Vec3& c) const {
        return (a.x < -x && b.x < -x && c.x < -x) || (a.x > x && b.x > x && c.x > x) ||
               (a.y < -y && b.y < -y && c.y < -y) || (a.y > y && b.y > y && c.y > y) ||
               (a.z < -z && b.z < -z && c.z < -z) || (a.z > z && b.z > z && c.z > z);
    }
};

// The box of the current view with a margin of `pixels` on every side (and a tenth of a view
// unit in depth), wide enough for the widest line and marker drawn.
ViewBox GetViewBox(float pixels);
