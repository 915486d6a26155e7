// Comparing two shapes record by record, floats bit for bit.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "scene/records.h"

inline bool SameBits(const Vec3& a, const Vec3& b) { return std::memcmp(&a, &b, sizeof(Vec3)) == 0; }

// Every record of the two shapes, floats compared bit for bit; the revision is left out (the
// two are given theirs apart), the owners must be each shape's own.
inline void ExpectSameRecords(const Shape& a, const Shape& b, const std::string& what) {
    SCOPED_TRACE(what);
    auto same_vectors = [&](const std::vector<Vec3>& u, const std::vector<Vec3>& v, const char* name) {
        ASSERT_EQ(u.size(), v.size()) << name;
        for (size_t k = 0; k < u.size(); k++) ASSERT_TRUE(SameBits(u[k], v[k])) << name << " " << k;
    };
    same_vectors(a.points, b.points, "points");
    same_vectors(a.normals, b.normals, "normals");
    same_vectors(a.trianglenormals, b.trianglenormals, "trianglenormals");
    EXPECT_TRUE(SameBits(a.center, b.center));
    EXPECT_EQ(std::memcmp(&a.radius, &b.radius, sizeof(float)), 0);
    EXPECT_EQ(a.vertexes, b.vertexes);
    ASSERT_EQ(a.trianglenumber(), b.trianglenumber());
    for (int t = 0; t < a.trianglenumber(); t++) {
        ASSERT_EQ(std::memcmp(a.triangles[t].points, b.triangles[t].points, sizeof(int[3])), 0) << t;
        ASSERT_EQ(std::memcmp(a.triangles[t].normals, b.triangles[t].normals, sizeof(int[3])), 0) << t;
    }
    ASSERT_EQ(a.edgenumber(), b.edgenumber());
    for (int e = 0; e < a.edgenumber(); e++) ASSERT_EQ(std::memcmp(&a.edges[e], &b.edges[e], sizeof(Edge)), 0) << e;
    ASSERT_EQ(a.stripenumber(), b.stripenumber());
    for (int s = 0; s < a.stripenumber(); s++) EXPECT_EQ(a.stripes[s].points, b.stripes[s].points);
    ASSERT_EQ(a.sidenumber(), b.sidenumber());
    for (int s = 0; s < a.sidenumber(); s++) {
        EXPECT_EQ(a.sides[s].points, b.sides[s].points);
        EXPECT_EQ(a.sides[s].triangles, b.sides[s].triangles);
    }
}
