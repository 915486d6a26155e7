// What the scene reader's records, the heap and the process hold, for checks that memory stays
// within a multiple of a file's size and that a closed scene's memory goes back.
#pragma once

#include <malloc.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>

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

// The resident size of the process in bytes (/proc/self/statm); 0 where it cannot be read.
inline double ResidentBytes() {
    long pages = 0, resident = 0;
    FILE* file = std::fopen("/proc/self/statm", "r");
    if (!file) return 0;
    if (std::fscanf(file, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(file);
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}
