// Camera glides and the click actions that start them.
#include "view/camera.h"

#include <cmath>

#include "geometry/near2d.h"
#include "geometry/vector.h"
#include "scene/scene.h"
#include "view/grid.h"

// Moves the view in 16 eased steps. ChangeCamera computes the whole glide in advance into camtable
// and sets camposition to 0; each PlayCamera call then copies one frame into mainview until
// camposition reaches 16. CubeRotate and JumpSurface only work out a target from a click and hand
// it to ChangeCamera. A new glide overwrites the table and starts from the position and scale
// mainview has at that moment, so it can replace one under way.
CameraFrame camtable[16];
int camposition = 16;

namespace {
// Ease in and out; the last frame lands exactly.
float Ease(int k) {
    if (k == 15) return 1;
    // The first frame already moves: k = 0 gives about 0.0096, k = 7 gives 0.5 and k = 14 about
    // 0.99.
    return static_cast<float>(0.5 - 0.5 * std::cos((k + 1) * M_PI / 16));
}

// A zero vector divides 0 by 0 and gives NaN; `ok` is then false and the caller has to replace the
// result.
Vec3 Normalized(const Vec3& v, bool& ok) {
    const double length = std::sqrt(static_cast<double>(v.x) * v.x + static_cast<double>(v.y) * v.y +
                                    static_cast<double>(v.z) * v.z);
    const float l = static_cast<float>(length);
    const Vec3 n = {v.x / l, v.y / l, v.z / l};
    ok = !(std::isnan(n.x) || std::isnan(n.y) || std::isnan(n.z));
    return n;
}

// 257 unit vectors from `from` to `to` along the great circle, by bisection in 8 levels.
void GreatCircle(Vec3 from, Vec3 to, Vec3* table) {
    table[0] = from;
    table[256] = to;
    for (int level = 0; level < 8; level++) {
        const int length = 256 >> level;
        for (int start = 0; start < 256; start += length) {
            const Vec3& a = table[start];
            const Vec3& b = table[start + length];
            bool ok;
            Vec3 middle = Normalized({a.x + b.x, a.y + b.y, a.z + b.z}, ok);
            // Ends that are exactly opposite add up to zero and have no single midpoint direction.
            // The entry then becomes the zero vector, and the finer levels fill each half with its
            // own end.
            if (!ok) middle = {(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2};
            table[start + length / 2] = middle;
        }
    }
}

Matrix3 TurnRows(const Matrix3& by, const Matrix3& m) {
    Matrix3 out;
    for (int r = 0; r < 3; r++) out.rows[r] = TurnVector(by, m.rows[r]);
    return out;
}

// `v` is passed by value, so `whole` may refer to the same variable, as in ChangeCamera. It is
// written only on success: 0.99995 becomes 1, while 0.5 stays as it is.
bool NearWhole(float v, float& whole) {
    for (float w : {0.0f, 1.0f, -1.0f})
        if (v > w - 0.0001f && v < w + 0.0001f) {
            whole = w;
            return true;
        }
    return false;
}
}  // namespace

void ResetCamera() {
    for (CameraFrame& frame : camtable) frame = CameraFrame{};
    camposition = 16;
}

void ChangeCamera(const Vec3* depth, const Vec3* up, Vec3 position, float scale, const Matrix3& measured) {
    auto finite = [](const Vec3* v) { return !v || (std::isfinite(v->x) && std::isfinite(v->y) && std::isfinite(v->z)); };
    if (!CameraFits(position, scale) || !finite(depth) || !finite(up)) return;
    // A copy: `measured` may be a field of mainview.
    const Matrix3 base = measured;
    static Vec3 tablea[257], tableb[257];
    if (depth) GreatCircle({0, 0, 1}, *depth, tablea);
    if (up) GreatCircle({0, 1, 0}, *up, tableb);
    for (int k = 0; k < 16; k++) {
        Matrix3& rotation = camtable[k].rotation;
        // Maps the eased fraction to a table index: k = 0 gives 2, k = 7 gives 128, k = 14 gives
        // 254 and k = 15 gives 256, the last entry.
        const int i = static_cast<int>(256.5f * Ease(k));
        const Vec3 a = depth ? (k == 15 ? *depth : tablea[i]) : Vec3{};
        const Vec3 b = up ? (k == 15 ? *up : tableb[i]) : Vec3{};
        if (!depth && !up) {
            rotation = base;
        } else if (!depth) {
            rotation = base;
            VectorRotate(rotation, b, {0, 1, 0});
        } else if (!up) {
            rotation = base;
            VectorRotate(rotation, a, {0, 0, 1});
        } else {
            // `a` and `b` are measured in the same view, so once `turn` has brought `a` to the
            // viewer, `b` has to be carried along by it before it is turned upright. At the end,
            // with depth and up at right angles, the carried up already lies in the screen plane,
            // and the second turn need only be a roll.
            Matrix3 turn;
            VectorRotate(turn, a, {0, 0, 1});
            VectorRotate(turn, TurnVector(turn, b), {0, 1, 0});
            rotation = TurnRows(turn, base);
        }
        bool clean = true;
        for (Vec3& row : rotation.rows) {
            bool ok;
            row = Normalized(row, ok);
            clean = clean && ok;
        }
        // One row that cannot be normalized discards the whole frame, so no NaN reaches
        // mainview.rotation.
        if (!clean) rotation = Matrix3{};
    }
    Matrix3& last = camtable[15].rotation;
    // The snap works on a copy because the loop overwrites entries as it goes. Only when all nine
    // are within 0.0001 of 0, 1 or -1 does the copy replace the last frame, so a view along the
    // axes ends with exact numbers and others stay untouched.
    Matrix3 snapped = last;
    bool whole = true;
    for (Vec3& row : snapped.rows)
        for (int c = 0; c < 3 && whole; c++) whole = NearWhole(row[c], row[c]);
    if (whole) last = snapped;

    const Vec3 p0 = mainview.position;
    const Vec3 d = {position.x - p0.x, position.y - p0.y, position.z - p0.z};
    const float s0 = mainview.scale, ds = scale - s0;
    for (int k = 0; k < 15; k++) {
        const float e = Ease(k);
        camtable[k].position = {p0.x + d.x * e, p0.y + d.y * e, p0.z + d.z * e};
        camtable[k].scale = s0 + ds * e;
    }
    // Assigned rather than interpolated, since s0 + (scale - s0) may differ from scale by
    // rounding.
    camtable[15].position = position;
    camtable[15].scale = scale;
    camposition = 0;
}

void PlayCamera() {
    if (camposition == 16) return;
    const CameraFrame& frame = camtable[camposition];
    mainview.rotation = frame.rotation;
    // Both matrices get the frame, so a difference left by a snapped drag ends with the glide's
    // first frame.
    mainview.freerotation = frame.rotation;
    mainview.position = frame.position;
    mainview.scale = frame.scale;
    camposition++;
    rdstate |= 1;
    // The copies follow every frame, whatever the background shows.
    RebuildView();
}

namespace {
struct CubeFace {
    Vec3 direction;
    Vec3 ups[4];
};
// Indexed by wall number. Each row holds the model direction to bring to the viewer and four
// directions at right angles to it that may become up. Their order matters, because Nearest keeps
// the earlier one on a tie.
const CubeFace cubefaces[6] = {
    {{0, 0, 1}, {{0, 1, 0}, {-1, 0, 0}, {0, -1, 0}, {1, 0, 0}}},
    {{0, 0, -1}, {{0, 1, 0}, {-1, 0, 0}, {0, -1, 0}, {1, 0, 0}}},
    {{0, 1, 0}, {{-1, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 0, -1}}},
    {{0, -1, 0}, {{-1, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 0, -1}}},
    {{1, 0, 0}, {{0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}}},
    {{-1, 0, 0}, {{0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}}},
};

// The candidate whose turned vector lies nearest to `target`; the earlier one on a tie.
int Nearest(const Vec3* turned, Vec3 target, float& angle) {
    int best = 0;
    angle = GetAlfaOfTwoVectors(turned[0], target);
    for (int c = 1; c < 4; c++) {
        const float a = GetAlfaOfTwoVectors(turned[c], target);
        if (a < angle) {
            angle = a;
            best = c;
        }
    }
    return best;
}
}  // namespace

void CubeRotate(int wall) {
    if (wall < 0 || wall >= 6) return;
    const CubeFace& face = cubefaces[wall];
    // Measured with the unsnapped matrix: after a snapped drag the snapped one may already
    // show the wall face on while the view the user turned is still off it.
    const Matrix3& view = mainview.freerotation;
    const Vec3 direction = TurnVector(view, face.direction);
    Vec3 ups[4], turned[4];
    Matrix3 q;
    VectorRotate(q, direction, {0, 0, 1});
    for (int c = 0; c < 4; c++) {
        ups[c] = TurnVector(view, face.ups[c]);
        // The candidates are compared as they will look once the wall is face on, not as they look
        // now.
        turned[c] = TurnVector(q, ups[c]);
    }
    float m;
    const int best = Nearest(turned, {0, 1, 0}, m);
    if (m >= 0.001f || GetAlfaOfTwoVectors(direction, {0, 0, 1}) >= 0.001f) {
        // Passes the candidate from `ups`, not from `turned`: ChangeCamera makes the depth turn
        // itself and would otherwise apply it twice.
        ChangeCamera(&direction, &ups[best], mainview.position, mainview.scale, view);
    } else {
        // Already face on and upright: roll a quarter turn, what points right now points up.
        float unused;
        const int right = Nearest(turned, {1, 0, 0}, unused);
        ChangeCamera(nullptr, &ups[right], mainview.position, mainview.scale, view);
    }
}

void JumpSurface(int s) {
    if (s < 0 || s >= shapenumber() || showtable[s] == 0 || !ShownCopyFits(s)) return;
    const DrawnShape drawn = ShownCopy(s);
    bool found = false;
    float depth = 0;
    const Triangle* nearest = nullptr;
    for (const Triangle& triangle : drawn.triangles) {
        // A fresh copy for each triangle, because the hit test writes the depth found into m.z. A
        // larger z is nearer to the viewer.
        Vec3 m = mouse;
        const Vec3 &a = drawn.points[triangle.points[0]], &b = drawn.points[triangle.points[1]],
                   &c = drawn.points[triangle.points[2]];
        if (InTheTriangle2dSetZ(m, a, b, c) && (!found || m.z > depth)) {
            found = true;
            depth = m.z;
            nearest = &triangle;
        }
    }
    if (!found) return;
    mouse.z = depth;
    const int* corners = nearest->points;
    const Vec3 n = GetNormalOfCorners(drawn.points[corners[0]], drawn.points[corners[1]], drawn.points[corners[2]]);
    // The offset along the normal shrinks in view units as the scale grows: the divisor is 80 at
    // scale 1 and 160 at scale 2.
    const float k = 80 * mainview.scale;
    Vec3 q = {mouse.x + n.x / k, mouse.y + n.y / k, depth + n.z / k};
    // The camera position is in model space, so the view-space point has to be converted back
    // before it can be a target.
    ReTransferPoints(mainview, &q, 1);
    ChangeCamera(&n, nullptr, q, mainview.scale);
}
