// Rotation matrices of three rows and the turn of one unit vector onto another: the view's
// rotation and the frames that follow a swept path.
#pragma once

#include "scene/records.h"

// A rotation as three rows r0, r1, r2; (x, y, z) turns to x r0 + y r1 + z r2.
struct Matrix3 {
    Vec3 rows[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
};

// Turns the rows of m by the rotation taking unit vector a to unit vector b (Rodrigues).
// Opposite vectors are turned in two steps through the axis across a. m is unchanged when a
// equals b, when either is (nearly) zero or too short to turn, when a, b or m has a component
// that is not a finite number, or when the axis or angle would not be one.
void VectorRotate(Matrix3& m, Vec3 a, Vec3 b);

// Turns v by the matrix: x row0 + y row1 + z row2.
inline Vec3 TurnVector(const Matrix3& m, const Vec3& v) {
    const Vec3* r = m.rows;
    return {v.x * r[0].x + v.y * r[1].x + v.z * r[2].x, v.x * r[0].y + v.y * r[1].y + v.z * r[2].y,
            v.x * r[0].z + v.y * r[1].z + v.z * r[2].z};
}
