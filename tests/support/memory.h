// What the scene reader's records and the heap hold, for checks that memory stays within a
// multiple of a file's size.
#pragma once

#include <malloc.h>

#include <cstddef>

#include "scene/pvn.h"

// The bytes the parsed records hold, by their capacities.
inline size_t RecordBytes(const PvnScene& scene) {
    size_t bytes = scene.folders.capacity() * sizeof(PvnFolder) + scene.shapes.capacity() * sizeof(PvnShape) +
                   scene.names.capacity() + scene.sides.capacity() * sizeof(PvnSide) +
                   scene.corners.capacity() * sizeof(int);
    for (const PvnShape& r : scene.shapes) {
        const Shape& s = *r.shape;
        bytes += sizeof(Shape) + s.points.capacity() * sizeof(Vec3) + s.vertexes.capacity() * sizeof(int) +
                 s.sides.capacity() * sizeof(Side);
        for (const Side& side : s.sides) bytes += (side.points.capacity() + side.triangles.capacity()) * sizeof(int);
    }
    return bytes;
}

// The heap in use as the C library counts it; 0 where another allocator stands in.
inline size_t HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}
