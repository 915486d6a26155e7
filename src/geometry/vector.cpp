// Stub: replaced by the real primitives.
#include "geometry/vector.h"
bool CheckNan(float value) { return value != value; }
int IndexLoop(int i, int n) { return i < 0 ? i + n : (i < n ? i : i - n); }
float GetDistanceOfTwoPoints(const Vec3&, const Vec3&) { return 0; }
float GetAlfaOfThreePoints2d(const Vec2&, const Vec2&, const Vec2&) { return 0; }
float GetAlfaOfTwoVectors(const Vec3&, const Vec3&) { return 0; }
Vec3 GetNormalOfTriangle(const Triangle&) { return {}; }
Vec3 GetCenterOfSide(const Side&) { return {}; }
Vec3 GetNormalOfSide(const Side&) { return {}; }
Plane GetPlaneOfTriangle(const Triangle&) { return {}; }
Plane GetPlaneOfSide(const Side&) { return {}; }
std::vector<Vec2> GetPlanePointsOfSide(const Side&) { return {}; }
Vec2 GetPlanePoint(const Plane&, const Vec3&) { return {}; }
bool InTheTriangle2d(const Vec2&, const Vec2&, const Vec2&, const Vec2&) { return false; }
float GetDistancePointTriangle(const Vec3&, const Triangle&) { return 0; }
