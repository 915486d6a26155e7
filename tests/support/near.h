// Near-comparisons of vectors, component by component.
#pragma once

#include <gtest/gtest.h>

#include "scene/records.h"

// Each component of got within tolerance of want; a tolerance of 0 asks for equal values.
inline void ExpectNear(const Vec3& got, const Vec3& want, float tolerance = 1e-6f) {
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
}
