// Rotation matrices and the turn of one vector onto another.
#include "geometry/rotation.h"

#include <cmath>

namespace {
float Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

bool NotZero(const Vec3& v) { return std::fabs(v.x) >= 1e-6f || std::fabs(v.y) >= 1e-6f || std::fabs(v.z) >= 1e-6f; }
}  // namespace

namespace {
bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// One Rodrigues turn: the unit axis k, the cosine c and the sine s of the angle.
struct Turn {
    Vec3 k;
    float c = 1, s = 0;
};

enum TurnResult { TURN_OK, TURN_PARALLEL, TURN_INVALID };

// The turn taking a to b. TURN_PARALLEL when |a x b|^2 < 1e-6, TURN_INVALID when the axis, the
// sine or the cosine is not a finite number.
TurnResult TurnBetween(const Vec3& a, const Vec3& b, Turn& turn) {
    Vec3 k = {a.y * b.z - b.y * a.z, a.z * b.x - b.z * a.x, a.x * b.y - b.x * a.y};
    const float s2 = k.x * k.x + k.y * k.y + k.z * k.z;
    if (s2 < 1e-6f) return TURN_PARALLEL;
    const float s = static_cast<float>(std::sqrt(static_cast<double>(s2)));
    k = {k.x / s, k.y / s, k.z / s};
    const float c = Dot(a, b);
    if (!Finite(k) || !std::isfinite(c) || !std::isfinite(s)) return TURN_INVALID;
    turn = {k, c, s};
    return TURN_OK;
}

void ApplyTurn(Matrix3& m, const Turn& turn) {
    const Vec3& k = turn.k;
    const float c = turn.c, s = turn.s;
    for (Vec3& v : m.rows) {
        const float kv = Dot(k, v);
        const Vec3 cross = {k.y * v.z - k.z * v.y, k.z * v.x - k.x * v.z, k.x * v.y - k.y * v.x};
        v = {v.x * c + (1 - c) * kv * k.x + s * cross.x, v.y * c + (1 - c) * kv * k.y + s * cross.y,
             v.z * c + (1 - c) * kv * k.z + s * cross.z};
    }
}
}  // namespace

void VectorRotate(Matrix3& m, Vec3 a, Vec3 b) {
    // A non-finite component would spoil every row; it also made the parallel case below pick
    // its intermediate axis from NaN comparisons without end.
    if (!Finite(a) || !Finite(b) || !Finite(m.rows[0]) || !Finite(m.rows[1]) || !Finite(m.rows[2])) return;
    Turn turn;
    const TurnResult result = TurnBetween(a, b, turn);
    if (result == TURN_OK) ApplyTurn(m, turn);
    if (result != TURN_PARALLEL) return;
    const Vec3 d = {a.x - b.x, a.y - b.y, a.z - b.z};
    if (Dot(d, d) < 1e-6f || !NotZero(a) || !NotZero(b)) return;
    // Parallel but opposite: turn through an axis across a, in two steps. Both are worked out
    // before either is applied; a vector too short for them (neither step is then a turn)
    // leaves m as it is.
    const float yz = a.y * a.y + a.z * a.z, xz = a.x * a.x + a.z * a.z, xy = a.x * a.x + a.y * a.y;
    Vec3 e = {0, 0, 1};
    if (yz > xz && yz > xy) e = {1, 0, 0};
    else if (xz > xy) e = {0, 1, 0};
    Turn first, second;
    if (TurnBetween(a, e, first) != TURN_OK || TurnBetween(e, b, second) != TURN_OK) return;
    ApplyTurn(m, first);
    ApplyTurn(m, second);
}
