// Vertex batches: interleaved vertices collected on the processor and drawn with one
// glDrawArrays, shared by the scene drawing and the wire.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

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
