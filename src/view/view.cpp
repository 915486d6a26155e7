// The view state and the transfer of shapes between model and view space.
#include "view/view.h"

#include <cmath>
#include <unordered_map>


#include "edit/active.h"
#include "geometry/normals.h"
#include "geometry/threads.h"
#include "geometry/vector.h"
#include "scene/scene.h"
#include "view/background.h"
#include "view/grid.h"

ViewState mainview;
int width = 0, height = 0;
int rdstate = 0;
int cisign = 0;

namespace {
bool lasttransfervalid = false;   // lasttransfer (below) names the view copies as they are

// The six axis directions the trackball snaps to, in the order they are tried.
const Vec3 snapaxes[6] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {-1, 0, 0}, {0, -1, 0}, {0, 0, -1}};

float Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// The inverse of the view rotation, built by turning the rotation's rows back onto the axes.
Matrix3 InverseRotation(const ViewState& view) {
    Matrix3 w = view.rotation;
    Matrix3 inverse;
    const Vec3 a = w.rows[0];
    VectorRotate(w, a, {1, 0, 0});
    VectorRotate(inverse, a, {1, 0, 0});
    VectorRotate(inverse, w.rows[1], {0, 1, 0});
    return inverse;
}

void TurnPoints(const Matrix3& m, Vec3* points, int count) {
    for (int i = 0; i < count; i++) points[i] = TurnVector(m, points[i]);
}

// The normal of triangle t of `topology` from the view copy's points, as
// SetTriangleNormalsOfShape computes it.
Vec3 ViewTriangleNormal(const Shape& topology, const Shape& view, int t) {
    const int* c = topology.triangles[t].points;
    return GetNormalOfCorners(view.points[c[0]], view.points[c[1]], view.points[c[2]]);
}

// What each view copy of a shape holds, known by the copies' stamp: nothing (AddShape and
// ChangeShape empty them; so do transfers that leave a copy out), the transfer for a camera,
// or unknown (code wrote the copies itself, ForgetViewTransfer). A stamp without an entry
// holds nothing when given after the last ForgetViewTransfer.
enum CopyHolds : unsigned char { kHoldsUnknown, kHoldsNothing, kHoldsView };
struct Camera {
    Vec3 position;
    Matrix3 rotation;
    float scale = 0;
    int perspective = 0;
};
struct CopyState {
    CopyHolds holds[2] = {kHoldsUnknown, kHoldsUnknown};   // shapest, round1t
    Camera cameras[2];                                     // each copy's camera, for kHoldsView
    // round1t was stepped ahead of round1 (RebuildShapeStepped): round1 is to be carried back
    // from it with cameras[1] (SettleRoundedCopy) before anything reads or replaces either.
    bool roundbehind = false;
};
std::unordered_map<unsigned long long, CopyState> copystates;
unsigned long long forgotten = 0;   // scenestamp at the last ForgetViewTransfer

Camera CurrentCamera() { return {mainview.position, mainview.rotation, mainview.scale, mainview.perspective & 15}; }

bool SameCamera(const Camera& a, const Camera& b) {
    auto same = [](const Vec3& u, const Vec3& v) { return u.x == v.x && u.y == v.y && u.z == v.z; };
    for (int r = 0; r < 3; r++)
        if (!same(a.rotation.rows[r], b.rotation.rows[r])) return false;
    return same(a.position, b.position) && a.scale == b.scale && a.perspective == b.perspective;
}

CopyState StateOfCopies(unsigned long long stamp) {
    if (const auto at = copystates.find(stamp); at != copystates.end()) return at->second;
    CopyState state;
    if (stamp > forgotten) state.holds[0] = state.holds[1] = kHoldsNothing;
    return state;
}

// Keeps the entry of shape i's copies; entries of stamps no shape has any more are dropped
// once they outnumber the shapes.
void RememberCopies(int i, const CopyState& state) {
    copystates[copystamps[i]] = state;
    if (copystates.size() <= 2 * copystamps.size() + 8) return;
    std::unordered_map<unsigned long long, CopyState> kept;
    for (unsigned long long stamp : copystamps)
        if (const auto at = copystates.find(stamp); at != copystates.end()) kept.insert(*at);
    copystates.swap(kept);
}

ViewState ViewOfCamera(const Camera& camera) {
    ViewState view;
    view.position = camera.position;
    view.rotation = camera.rotation;
    view.scale = camera.scale;
    view.perspective = static_cast<signed char>(camera.perspective);
    return view;
}

// round1[i] carried back from round1t[i] with the camera that copy was made for: the points
// and normals as ReTransferPoints and ReRotate give them, the triangle normals computed again
// from the points.
void CarryRoundBack(int i, CopyState& state) {
    Shape& round = *round1[i];
    const Shape& view = *round1t[i];
    const ViewState camera = ViewOfCamera(state.cameras[1]);
    round.points = view.points;
    ReTransferPoints(camera, round.points.data(), round.pointnumber());
    round.normals = view.normals;
    ReRotate(camera, round.normals.data(), round.normalnumber());
    for (int t = 0; t < round.trianglenumber(); t++) round.trianglenormals[t] = GetUnitNormalOfTriangle(round, t);
    state.roundbehind = false;
}

// Steps 1-2 of the transfer of one shape: the view centre and radius of shapest[i], and
// showtable[i]; returns which copies step 3 rebuilds (bit 0 shapest, bit 1 round1t).
// `rendering` admits every shown shape.
int DecideTransfer(int i, bool rendering, float ex, float ey) {
    Shape& view = *shapest[i];
    view.center = shapes[i]->center;
    view.radius = shapes[i]->radius;
    TransferPoints(mainview, &view.center, 1);
    view.radius = view.radius * mainview.scale;
    if (mainview.perspective & 15) {
        const float d = PerspectiveDistance(mainview.perspective);
        view.radius = view.radius * d / (d - view.center.z);
    }
    const Vec3 c = view.center;
    const float r = view.radius;
    if ((selected[i] & 31) == 0 ||
        (!rendering && (c.x + r <= -ex || c.x - r >= ex || c.y + r <= -ey || c.y - r >= ey || c.z + r <= -1 ||
                        c.z - r >= 1))) {
        showtable[i] = 0;
        return 0;
    }
    const float q = r * r / static_cast<float>(shapes[i]->trianglenumber());
    if (q > 0.0001f || rendering) {
        showtable[i] = q > 0.0001f ? 2 : 1;
        return 3;
    }
    showtable[i] = q > 1e-6f ? 1 : 0;
    return q > 1e-6f ? 1 : 0;
}

// The transfer of one shape; `rendering` admits every shown shape. With `moved`, the copies
// hold the transfer of the shape before its move (see TransferOneShape).
void TransferShape(int i, bool rendering, float ex, float ey, const MovedCopies* moved);
// Carries the listed entries of `from` into the view copy `to` as ShapeToViewSpace would make
// them.
void CarryEntries(const Shape& from, Shape& to, const MovedEntries& entries) {
    for (int p : entries.points) {
        to.points[p] = from.points[p];
        TransferPoints(mainview, &to.points[p], 1);
    }
    for (int n : entries.normals) {
        to.normals[n] = from.normals[n];
        Rotate(mainview, &to.normals[n], 1);
    }
    if (to.trianglenormals.empty()) return;   // the rounded copy computes its own (ShapeToViewSpace)
    for (int t : entries.triangles) to.trianglenormals[t] = ViewTriangleNormal(from, to, t);
}
}  // namespace

void ResetView() {
    mainview = ViewState{};
    lasttransfervalid = false;
    copystates.clear();
    forgotten = scenestamp;
    rdstate = 0;
    cisign = 0;
}

namespace {
// The sixteen rates, computed once as the function defines them.
struct CosRates {
    float rate[16];
    CosRates() {
        for (int k = 0; k < 16; k++)
            rate[k] = static_cast<float>(0.5 - 0.5 * std::cos(M_PI * static_cast<double>(k) / 15.0));
    }
};
const CosRates cosrates;
}  // namespace

float GetCosRate(int fade) { return cosrates.rate[fade & 15]; }

void GetViewExtents(float& x, float& y) {
    if (height < width) {
        y = 0.5f;
        x = 0.5f * static_cast<float>(width) / static_cast<float>(height);
    } else {
        x = 0.5f;
        y = height > 0 ? 0.5f * static_cast<float>(height) / static_cast<float>(width) : 0.5f;
    }
}

float PerspectiveDistance(int fade) { return 1.5f / GetCosRate(fade); }


void Rotate(const ViewState& view, Vec3* points, int count) { TurnPoints(view.rotation, points, count); }

void ReRotate(const ViewState& view, Vec3* points, int count) { TurnPoints(InverseRotation(view), points, count); }

namespace {
bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

namespace {
// The perspective divide of a fade level (or its inverse). Points within 0.01 of the eye plane
// or beyond its mirror are left as they are. A switch turned on at level 0 has no strength yet;
// dividing by its infinite distance would only spoil the points.
void Perspective(Vec3* points, int count, int fade, bool inverse) {
    if ((fade & 15) == 0) return;
    const float d = PerspectiveDistance(fade);
    for (int i = 0; i < count; i++) {
        Vec3& p = points[i];
        if (-d + 0.01f < p.z && p.z < d - 0.01f) {
            const float f = d / (d - p.z);
            p.x = inverse ? p.x / f : p.x * f;
            p.y = inverse ? p.y / f : p.y * f;
        }
    }
}
}  // namespace

namespace {
// The transfer of one point between model and view space, as TransferPoints and
// ReTransferPoints take every point: the same operations in the same order.
struct PointTransfer {
    Vec3 p0;
    float s = 1;
    Matrix3 rotation, inverse;
    bool perspective = false;
    float d = 0;

    // Without `back`, only ToView may be called (the inverse rotation is not made).
    PointTransfer(const ViewState& view, bool back)
        : p0(view.position), s(view.scale), rotation(view.rotation), perspective((view.perspective & 15) != 0),
          d(perspective ? PerspectiveDistance(view.perspective) : 0) {
        if (back) inverse = InverseRotation(view);
    }

    Vec3 ToView(const Vec3& m) const {
        const Vec3* r = rotation.rows;
        const float x = (m.x - p0.x) * s, y = (m.y - p0.y) * s, z = (m.z - p0.z) * s;
        Vec3 p = {x * r[0].x + y * r[1].x + z * r[2].x, x * r[0].y + y * r[1].y + z * r[2].y,
                  x * r[0].z + y * r[1].z + z * r[2].z};
        if (perspective && -d + 0.01f < p.z && p.z < d - 0.01f) {
            const float f = d / (d - p.z);
            p.x = p.x * f;
            p.y = p.y * f;
        }
        return p;
    }

    Vec3 ToModel(Vec3 v) const {
        if (perspective && -d + 0.01f < v.z && v.z < d - 0.01f) {
            const float f = d / (d - v.z);
            v.x = v.x / f;
            v.y = v.y / f;
        }
        const Vec3 p = TurnVector(inverse, v);
        return {p.x / s + p0.x, p.y / s + p0.y, p.z / s + p0.z};
    }
};
}  // namespace

void TransferPoints(const ViewState& view, Vec3* points, int count) {
    const PointTransfer transfer(view, false);
    for (int i = 0; i < count; i++) points[i] = transfer.ToView(points[i]);
}

void ReTransferPoints(const ViewState& view, Vec3* points, int count) {
    const PointTransfer transfer(view, true);
    for (int i = 0; i < count; i++) points[i] = transfer.ToModel(points[i]);
}

ViewStep TurnStep(float degrees, int axis, const Vec3& pivot) {
    const double a = static_cast<double>(degrees) / 180.0 * M_PI;
    ViewStep step;
    step.kind = STEP_TURN;
    step.axis = axis;
    step.s = static_cast<float>(std::sin(a));
    step.c = static_cast<float>(std::cos(a));
    step.pivot = pivot;
    return step;
}

ViewStep ScaleStep(float factor, int axis, const Vec3& pivot) {
    ViewStep step;
    step.kind = STEP_SCALE;
    step.axis = axis;
    step.factor = factor;
    step.pivot = pivot;
    return step;
}

ViewStep MoveStep(float x1, float y1, float x2, float y2) {
    ViewStep step;
    step.dx = x2 - x1;
    step.dy = y2 - y1;
    return step;
}

namespace {
// The step as an operation on points and vectors, one type per kind and axis, so that the loops
// below are made once per kind with the operation inlined.
template <int Axis>
struct TurnOp {
    float s, c;
    Vec3 o;
    Vec3 Vector(const Vec3& v) const {
        if constexpr (Axis == 0) return {v.x, v.y * c - v.z * s, v.z * c + v.y * s};
        else if constexpr (Axis == 1) return {v.z * s + v.x * c, v.y, v.z * c - v.x * s};
        else return {v.x * c - v.y * s, v.y * c + v.x * s, v.z};
    }
    Vec3 Point(const Vec3& p) const {
        const Vec3 t = Vector({p.x - o.x, p.y - o.y, p.z - o.z});
        return {t.x + o.x, t.y + o.y, t.z + o.z};
    }
    static constexpr bool turns = true;
};
struct ScaleOp {
    int axis;
    float f;
    Vec3 o;
    Vec3 Vector(const Vec3& v) const { return v; }
    Vec3 Point(const Vec3& p) const {
        Vec3 q = p;
        if (axis == 0 || axis == 1) q.x = (p.x - o.x) * f + o.x;
        if (axis == 0 || axis == 2) q.y = (p.y - o.y) * f + o.y;
        if (axis == 0 || axis == 3) q.z = (p.z - o.z) * f + o.z;
        return q;
    }
    static constexpr bool turns = false;
};
struct MoveOp {
    float dx, dy;
    Vec3 Vector(const Vec3& v) const { return v; }
    Vec3 Point(const Vec3& p) const { return {p.x + dx, p.y + dy, p.z}; }
    static constexpr bool turns = false;
};

template <typename F>
void WithStep(const ViewStep& step, F&& f) {
    switch (step.kind) {
    case STEP_TURN:
        if (step.axis == 0) f(TurnOp<0>{step.s, step.c, step.pivot});
        else if (step.axis == 1) f(TurnOp<1>{step.s, step.c, step.pivot});
        else f(TurnOp<2>{step.s, step.c, step.pivot});
        break;
    case STEP_SCALE: f(ScaleOp{step.axis, step.factor, step.pivot}); break;
    case STEP_MOVE: f(MoveOp{step.dx, step.dy}); break;
    }
}
}  // namespace

void StepPoints(const ViewState& view, const ViewStep& step, Vec3* points, int count) {
    const PointTransfer transfer(view, true);
    WithStep(step, [&](const auto& op) {
        for (int i = 0; i < count; i++) points[i] = transfer.ToModel(op.Point(transfer.ToView(points[i])));
    });
}

void StepPointsAt(const ViewState& view, const ViewStep& step, Vec3* points, const std::vector<int>& only) {
    const PointTransfer transfer(view, true);
    WithStep(step, [&](const auto& op) {
        for (int i : only) points[i] = transfer.ToModel(op.Point(transfer.ToView(points[i])));
    });
}

void StepVectors(const ViewState& view, const ViewStep& step, Vec3* vectors, int count) {
    if (step.kind != STEP_TURN) return;
    const Matrix3 inverse = InverseRotation(view);
    WithStep(step, [&](const auto& op) {
        for (int i = 0; i < count; i++) vectors[i] = TurnVector(inverse, op.Vector(TurnVector(view.rotation, vectors[i])));
    });
}

void TurnVectorsAtOnce(const ViewState& view, const ViewStep& step, Vec3* vectors, int count) {
    if (step.kind != STEP_TURN) return;
    // The three turns as one matrix: its rows are the turns of the axes.
    const Matrix3 inverse = InverseRotation(view);
    Matrix3 m;
    WithStep(step, [&](const auto& op) {
        for (Vec3& row : m.rows) row = TurnVector(inverse, op.Vector(TurnVector(view.rotation, row)));
    });
    for (int i = 0; i < count; i++) vectors[i] = TurnVector(m, vectors[i]);
}

void StepViewVectors(const ViewStep& step, Vec3* vectors, int count) {
    if (step.kind != STEP_TURN) return;
    WithStep(step, [&](const auto& op) {
        for (int i = 0; i < count; i++) vectors[i] = op.Vector(vectors[i]);
    });
}

void StepViewPoints(const ViewStep& step, Vec3* points, int count) {
    WithStep(step, [&](const auto& op) {
        for (int i = 0; i < count; i++) points[i] = op.Point(points[i]);
    });
}


void ShapeToViewSpace(const ViewState& view, const Shape& from, Shape& to, bool trianglenormals) {
    // Every entry is a function of its own model entry (a triangle normal of its view points),
    // so the arrays are split over the kernel's threads with the same result. Sized from
    // `from` before `to` is written: the two may be one shape.
    const int points = from.pointnumber(), normals = from.normalnumber(), n = from.trianglenumber();
    if (&from != &to) {
        SizeForOverwrite(to.points, static_cast<size_t>(points));
        SizeForOverwrite(to.normals, static_cast<size_t>(normals));
    }
    const PointTransfer transfer(view, false);
    ForEachEntry(points, kThreadGrain, [&](int k) { to.points[k] = transfer.ToView(from.points[k]); });
    ForEachEntry(normals, kThreadGrain, [&](int k) { to.normals[k] = TurnVector(view.rotation, from.normals[k]); });
    if (!trianglenormals) {
        std::vector<Vec3>().swap(to.trianglenormals);
        return;
    }
    SizeForOverwrite(to.trianglenormals, static_cast<size_t>(n));
    ForEachEntry(n, kThreadGrain, [&](int t) { to.trianglenormals[t] = ViewTriangleNormal(from, to, t); });
}

void PerspectiveDivide(Vec3* points, int count, int strength) { Perspective(points, count, strength, false); }

void SetPerspective(Vec3* points, int count, int strength) {
    if (strength == 0) return;
    PerspectiveDivide(points, count, strength);
    RebuildView();
}

namespace {
Vec3 SpherePoint(float x, float y) {
    const float ux = 2 * x, uy = 2 * y;
    const float h = static_cast<float>(std::sqrt(static_cast<double>(ux) * ux + static_cast<double>(uy) * uy));
    if (h > 1) return {ux / h, uy / h, 0};
    return {ux, uy, static_cast<float>(std::sqrt(static_cast<double>(1 - ux * ux - uy * uy)))};
}
}  // namespace

void MouseRotate(float x0, float y0, float x1, float y1) {
    VectorRotate(mainview.freerotation, SpherePoint(x0, y0), SpherePoint(x1, y1));
    mainview.rotation = mainview.freerotation;
    for (int row = 0; row < 3; row++)
        for (const Vec3& axis : snapaxes)
            if (Dot(mainview.rotation.rows[row], axis) > 0.99f)
                VectorRotate(mainview.rotation, mainview.rotation.rows[row], axis);
    RebuildView();
}

namespace {
float ZoomFactor(int zoomin) { return zoomin ? 1.1892071f : 0.8408964f; }
}  // namespace

bool CameraFits(const Vec3& position, float scale) {
    return Finite(position) && std::isfinite(scale) && scale > 0;
}

void ChangeScale(int zoomin) {
    const float factor = ZoomFactor(zoomin);
    Vec3 p = gmouse;
    if (activepointer && activepointer->kind == ACTIVE_POINT) p = ActivePosition(*activepointer);
    ReTransferPoints(mainview, &p, 1);
    const Vec3& c = mainview.position;
    const Vec3 position = {p.x - (p.x - c.x) / factor, p.y - (p.y - c.y) / factor, p.z - (p.z - c.z) / factor};
    const float scale = mainview.scale * factor;
    if (!CameraFits(position, scale)) return;
    mainview.position = position;
    mainview.scale = scale;
    RebuildView();
}

void ChangeScaleFromOrigo(int zoomin) {
    const float scale = mainview.scale * ZoomFactor(zoomin);
    if (!CameraFits(mainview.position, scale)) return;
    mainview.scale = scale;
    RebuildView();
}

void ChangePosition(float fx, float fy, float fz, float tx, float ty, float tz) {
    Vec3 q = {fx - tx, fy - ty, fz - tz};
    ReTransferPoints(mainview, &q, 1);
    if (!CameraFits(q, mainview.scale)) return;
    mainview.position = q;
    RebuildView();
    rdstate |= 1;
}

namespace {
// Everything the view copies and showtable follow from. The background drawing asks for a
// transfer on every frame; when none of this changed since the last one, the copies are
// already what a transfer would make. The camera and the view are kept for all shapes, and
// per shape the copies that were carried over and whether it had faded out, so that after an
// edit of one shape only that shape is carried over again.
struct TransferKey {
    Vec3 position;
    Matrix3 rotation;
    float scale = 0;
    int perspective = 0, width = 0, height = 0, cisign = 0;
    std::vector<unsigned long long> copies;   // per shape: copystamps at its transfer, 0 for none
    std::vector<bool> fadedout;               // per shape: (selected & 31) == 0 at its transfer
};
TransferKey lasttransfer;

bool SameVec(const Vec3& a, const Vec3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// True when the camera and the view are those of the last transfer of all shapes.
bool SameView() {
    const TransferKey& k = lasttransfer;
    for (int r = 0; r < 3; r++)
        if (!SameVec(mainview.rotation.rows[r], k.rotation.rows[r])) return false;
    return SameVec(mainview.position, k.position) && mainview.scale == k.scale &&
           (mainview.perspective & 15) == k.perspective && width == k.width && height == k.height &&
           cisign == k.cisign;
}

// Records the camera and the view the copies are now made for; forgets every shape's entry.
void RememberView() {
    TransferKey& k = lasttransfer;
    k.position = mainview.position;
    k.rotation = mainview.rotation;
    k.scale = mainview.scale;
    k.perspective = mainview.perspective & 15;
    k.width = width;
    k.height = height;
    k.cisign = cisign;
    std::fill(k.copies.begin(), k.copies.end(), 0);
}

// Records that shape i's copies were just carried over for the remembered view. A stamp is
// never given twice, so an entry left at an index whose shape moved (a deletion) only costs a
// transfer.
void RememberShape(int i) {
    TransferKey& k = lasttransfer;
    if (k.copies.size() < copystamps.size()) {
        k.copies.resize(copystamps.size(), 0);
        k.fadedout.resize(copystamps.size(), false);
    }
    k.copies[i] = copystamps[i];
    k.fadedout[i] = (selected[i] & 31) == 0;
}

bool ShapeIsCurrent(int i) {
    const TransferKey& k = lasttransfer;
    return static_cast<size_t>(i) < k.copies.size() && k.copies[i] == copystamps[i] &&
           k.fadedout[i] == ((selected[i] & 31) == 0);
}
}  // namespace

void ForgetViewTransfer() {
    SettleRoundedCopies();
    lasttransfervalid = false;
    copystates.clear();
    forgotten = scenestamp;
    ForgetPickBoxes(-1);
}

namespace {
void TransferAllShapeOnly() {
    const bool all = !lasttransfervalid || !SameView();
    if (all) {
        RememberView();
        lasttransfervalid = true;
    }
    float ex = 0, ey = 0;
    bool extents = false;
    for (int i = 0; i < shapenumber(); i++) {
        if (!all && ShapeIsCurrent(i)) continue;
        if (!extents) GetViewExtents(ex, ey);
        extents = true;
        TransferShape(i, cisign != 0, ex, ey, nullptr);
        RememberShape(i);
    }
}
}  // namespace

void TransferAllShape() {
    TransferAllShapeOnly();
    SearchActive();
}

void RebuildView() {
    // One search at the end: one after the transfer would be overwritten by the search that
    // follows the change of the pickable flags, before anything could see it.
    RefreshCubeWalls();
    TransferAllShapeOnly();
    TransferDrawingPoints(mainview);
    ChangeActives();
    SearchActive();
}

void SettleRoundedCopy(int i) {
    const auto at = copystates.find(copystamps[i]);
    if (at != copystates.end() && at->second.roundbehind) CarryRoundBack(i, at->second);
}

void SettleRoundedCopies() {
    for (int i = 0; i < shapenumber(); i++) SettleRoundedCopy(i);
}

int CurrentViewCopies(int i) {
    const CopyState state = StateOfCopies(copystamps[i]);
    const Camera camera = CurrentCamera();
    const Shape* froms[2] = {shapes[i].get(), round1[i].get()};
    const Shape* tos[2] = {shapest[i].get(), round1t[i].get()};
    int current = 0;
    for (int c = 0; c < 2; c++)
        if (state.holds[c] == kHoldsView && SameCamera(state.cameras[c], camera) && ViewCopyFits(*froms[c], *tos[c]))
            current |= 1 << c;
    return current;
}

void TransferOneShape(int i, const MovedCopies* moved) {
    float ex, ey;
    GetViewExtents(ex, ey);
    TransferShape(i, false, ex, ey, moved);
    // What a transfer of all shapes would make of it too, unless an image is being rendered
    // (which admits every shown shape) or the view changed since.
    if (lasttransfervalid && cisign == 0 && SameView()) RememberShape(i);
}

namespace {
void TransferShape(int i, bool rendering, float ex, float ey, const MovedCopies* moved) {
    TouchActives();
    const int copies = DecideTransfer(i, rendering, ex, ey);
    CopyState state = StateOfCopies(moved ? moved->oldstamp : copystamps[i]);
    const Camera camera = CurrentCamera();
    const Shape* froms[2] = {shapes[i].get(), round1[i].get()};
    Shape* tos[2] = {shapest[i].get(), round1t[i].get()};
    if (moved && moved->roundbehind) state.roundbehind = true;
    for (int c = 1; c >= 0; c--) {
        const bool keep = moved && (moved->stepped >> c & 1) && state.holds[c] == kHoldsView &&
                          SameCamera(state.cameras[c], camera) && (copies & (1 << c));
        if (c == 1 && state.roundbehind && !keep) CarryRoundBack(i, state);   // before round1t changes
        if (!(copies & (1 << c))) {
            // After a move, what the rebuild chain would leave: a copy the transfer leaves out
            // holds nothing. Otherwise ChangeShape emptied it, or it keeps an earlier transfer.
            if (!moved) continue;
            EmptyViewCopy(*tos[c]);
            if (c == 0) ForgetPickBoxes(i);
            state.holds[c] = kHoldsNothing;
            continue;
        }
        if (keep) {
            if (c == 0) ForgetPickBoxes(i);   // stepped with the shape
        } else if (moved && !moved->stepped && state.holds[c] == kHoldsView && SameCamera(state.cameras[c], camera)) {
            CarryEntries(*froms[c], *tos[c], c == 0 ? *moved->source : *moved->rounded);
            if (c == 0) MovePickBoxes(i, moved->source->points, moved->source->triangles);
        } else {
            ShapeToViewSpace(mainview, *froms[c], *tos[c], c == 0);
            if (c == 0) ForgetPickBoxes(i);
        }
        state.holds[c] = kHoldsView;
        state.cameras[c] = camera;
    }
    if (moved) copystates.erase(moved->oldstamp);
    RememberCopies(i, state);
}
}  // namespace
