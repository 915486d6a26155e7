/*
 * Builds a cube with the test builders and expects six sides.
 */
#include <gtest/gtest.h>
#include "support/builders.h"
TEST(Smoke, Builds) { EXPECT_EQ(MakeCube()->sidenumber(), 6); }
