// Moving, rotating and scaling; fitting the view to the selection.
//
// [SECTION] Fitting the view
// [SECTION] Steps of shapes and sides
// [SECTION] Actions
// [SECTION] The dialogs' edits
#include "edit/transform.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "edit/active.h"
#include "edit/rebuild.h"
#include "geometry/vector.h"
#include "scene/scene.h"
#include "scene/tree.h"
#include "scene/undo.h"
#include "view/camera.h"
#include "view/view.h"

int srshapenumber = 0, srsidenumber = 0;

namespace {
bool InScene(int shape) { return shape >= 0 && shape < shapenumber(); }
bool SideInScene(int shape, int side) { return InScene(shape) && side >= 0 && side < shapes[shape]->sidenumber(); }
}  // namespace

// [SECTION] Fitting the view

namespace {
// The largest distance between two of the points, 0 for fewer than two. The pairs are taken
// from the farthest from `mean` inwards and a pair is skipped once the two distances from mean
// cannot add up to more than the best so far (with a margin for rounding), so points bunched
// around their mean cost little more than the sort.
float LargestDistance(const std::vector<Vec3>& points, const Vec3& mean) {
    const size_t n = points.size();
    std::vector<std::pair<float, size_t>> order(n);
    for (size_t k = 0; k < n; k++) order[k] = {GetDistanceOfTwoPoints(points[k], mean), k};
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    constexpr float margin = 1.0001f;
    float best = 0;
    for (size_t a = 0; a + 1 < n; a++) {
        if ((order[a].first + order[0].first) * margin < best) break;
        for (size_t b = a + 1; b < n; b++) {
            if ((order[a].first + order[b].first) * margin < best) break;
            best = std::max(best, GetDistanceOfTwoPoints(points[order[a].second], points[order[b].second]));
        }
    }
    return best;
}
}  // namespace

void SelectedFit() {
    const std::vector<int> list = GetSelectedShapesOnce();
    if (list.empty()) return;
    std::vector<Vec3> centers;
    centers.reserve(list.size());
    Vec3 sum;
    float r = 0;
    for (const int i : list) {
        const Vec3& c = shapes[i]->center;
        centers.push_back(c);
        sum = {sum.x + c.x, sum.y + c.y, sum.z + c.z};
        r = std::max(r, shapes[i]->radius);
    }
    const float n = static_cast<float>(list.size());
    const Vec3 mean = {sum.x / n, sum.y / n, sum.z / n};
    const float d = LargestDistance(centers, mean);
    // Shapes that are all one point give no size to fit: the scale stays.
    const float scale = r + d > 0 ? 0.6f / (r + d) : mainview.scale;
    ChangeCamera(nullptr, nullptr, mean, scale);
}

// [SECTION] Steps of shapes and sides

namespace {
// A whole shape turned or moved: its points and normals, then the chain, which steps the
// rounded and view copies with it.
void StepShape(int i, const ViewStep& step) {
    Shape& shape = *shapes[i];
    StepPoints(mainview, step, shape.points.data(), shape.pointnumber());
    StepVectors(mainview, step, shape.normals.data(), shape.normalnumber());
    TurnVectorsAtOnce(mainview, step, shape.trianglenormals.data(), static_cast<int>(shape.trianglenormals.size()));
    RebuildShapeStepped(i, step);
}

// A whole shape scaled: its points, then new normals and a new rounded copy.
void ScaleShape(int i, const ViewStep& step) {
    Shape& shape = *shapes[i];
    StepPoints(mainview, step, shape.points.data(), shape.pointnumber());
    RebuildShapeLaidOut(i);
}

// The corner points of a side, each once, in corner order.
std::vector<int> CornersOnce(const Side& side) {
    std::vector<int> once;
    for (const int p : side.points)
        if (std::find(once.begin(), once.end(), p) == once.end()) once.push_back(p);
    return once;
}

// The centre of side `side` of shape i in view space: the mean of its corners in the view copy,
// summed in corner order as GetCenterOfSide sums them; from the transferred master points when
// the view copy does not hold the shape (a shape out of the view).
Vec3 ViewCenterOfSide(int i, int side) {
    const Shape& shape = *shapes[i];
    const Shape& view = *shapest[i];
    const bool fits = ViewCopyFits(shape, view);
    Vec3 sum;
    for (const int p : shape.sides[side].points) {
        Vec3 v = fits ? view.points[p] : shape.points[p];
        if (!fits) TransferPoints(mainview, &v, 1);
        sum = {sum.x + v.x, sum.y + v.y, sum.z + v.z};
    }
    const float n = static_cast<float>(shape.sides[side].pointnumber());
    return {sum.x / n, sum.y / n, sum.z / n};
}

// The corner points of a side stepped; the neighbouring sides follow through the chain, which
// is told which points moved.
void StepSide(int i, int side, const ViewStep& step) {
    const std::vector<int> corners = CornersOnce(shapes[i]->sides[side]);
    if (corners.empty()) return;
    StepPointsAt(mainview, step, shapes[i]->points.data(), corners);
    RebuildShape(i, CHANGE_POINTS, corners);
}

const Vec3 viewcenter = {0, 0, 0};
}  // namespace

void SelectedRotate(float angle, int axis) {
    for (const int i : GetSelectedShapesOnce()) StepShape(i, TurnStep(angle, axis, viewcenter));
}

void ShapeRotate(int shape, float angle, int axis) {
    if (InScene(shape)) StepShape(shape, TurnStep(angle, axis, shapest[shape]->center));
}

void SideRotate(int shape, int side, float angle, int axis) {
    if (SideInScene(shape, side)) StepSide(shape, side, TurnStep(angle, axis, ViewCenterOfSide(shape, side)));
}

void SelectedScale(float factor, int axis) {
    for (const int i : GetSelectedShapesOnce()) ScaleShape(i, ScaleStep(factor, axis, viewcenter));
}

void ShapeScale(int shape, float factor, int axis) {
    if (InScene(shape)) ScaleShape(shape, ScaleStep(factor, axis, shapest[shape]->center));
}

void SideScale(int shape, int side, float factor, int axis) {
    if (SideInScene(shape, side)) StepSide(shape, side, ScaleStep(factor, axis, ViewCenterOfSide(shape, side)));
}

void SelectedMove(float x1, float y1, float x2, float y2) {
    if (x1 == x2 && y1 == y2) return;
    for (const int i : GetSelectedShapesOnce()) StepShape(i, MoveStep(x1, y1, x2, y2));
}

void ShapeMove(int shape, float x1, float y1, float x2, float y2) {
    if (InScene(shape) && (x1 != x2 || y1 != y2)) StepShape(shape, MoveStep(x1, y1, x2, y2));
}

void SideMove(int shape, int side, float x1, float y1, float x2, float y2) {
    if (SideInScene(shape, side) && (x1 != x2 || y1 != y2)) StepSide(shape, side, MoveStep(x1, y1, x2, y2));
}

// [SECTION] Actions

bool BeginTransformAction(int code, int shape, int side) {
    if (code < ACTION_MOVESIDE || code > ACTION_SCALESELECTED) return false;
    const bool selection = code >= ACTION_MOVESELECTED, sideaction = code <= ACTION_SCALESIDE;
    if (selection ? shapenumber() == 0 : (sideaction ? !SideInScene(shape, side) : !InScene(shape))) return false;
    mainview.action = code;
    SetActivesOff();
    srshapenumber = selection ? -1 : shape;
    srsidenumber = sideaction ? side : 0;
    if (code == ACTION_MOVESELECTED) PushScene();
    else if (code == ACTION_MOVESIDE || code == ACTION_MOVESHAPE) PushShape(shape);
    return true;
}

void EndMoveAction() {
    SettleRoundedCopies();
    mainview.action = ACTION_NONE;
    SetActives();
    rdstate |= 1;
}

// [SECTION] The dialogs' edits

namespace {
struct TransformEdit {
    bool running = false;
    std::vector<int> targets;                    // the shapes the dialog changes
    std::vector<std::unique_ptr<Shape>> kept;    // per target, its copy from before the dialog
    float values[4] = {0, 0, 0, 0};              // remembered slider values: A, X, Y, Z
};
TransformEdit transformedit;

bool IsDialogAction(int code) { return code > 0 && code <= ACTION_SCALESELECTED && code % 3 != 1; }
}  // namespace

bool BeginTransformEdit() {
    transformedit = TransformEdit{};
    if (!IsDialogAction(mainview.action)) return false;
    if (srshapenumber == -1) transformedit.targets = GetSelectedShapesOnce();
    else if (InScene(srshapenumber)) transformedit.targets = {srshapenumber};
    if (transformedit.targets.empty()) return false;
    for (const int i : transformedit.targets) transformedit.kept.push_back(CopyShape(*shapes[i]));
    transformedit.running = true;
    return true;
}

bool TransformEditRunning() { return transformedit.running; }

void ApplySliderValue(int code, float v) {
    TransformEdit& edit = transformedit;
    if (code == 0) {
        std::fill(std::begin(edit.values), std::end(edit.values), 0.0f);
        return;
    }
    if (!edit.running || code < 1 || code > 21) return;
    const bool rotation = code <= 9;
    const float value = rotation ? std::clamp(v, -180.0f, 180.0f) : std::clamp(v, -4.0f, 4.0f);
    const int axis = rotation ? (code - 1) % 3 : (code - 10) % 4;
    const int slot = rotation ? axis + 1 : axis;
    const float last = edit.values[slot];
    if (value == last) return;
    const float change = value - last;
    const float factor = std::exp2(change);
    switch (rotation ? (code - 1) / 3 : 3 + (code - 10) / 4) {
    case 0: SideRotate(srshapenumber, srsidenumber, change, axis); break;
    case 1: ShapeRotate(srshapenumber, change, axis); break;
    case 2: SelectedRotate(change, axis); break;
    case 3: SideScale(srshapenumber, srsidenumber, factor, axis); break;
    case 4: ShapeScale(srshapenumber, factor, axis); break;
    default: SelectedScale(factor, axis); break;
    }
    edit.values[slot] = value;
    rdstate |= 1;
}

void EndTransformEdit(bool apply) {
    TransformEdit& edit = transformedit;
    if (edit.running) {
        const size_t n = edit.targets.size();
        if (apply) {
            // The undo step records the shapes from before the dialog, which then give way to
            // the changed ones again, shown as they are.
            for (size_t k = 0; k < n; k++) shapes[edit.targets[k]].swap(edit.kept[k]);
            if (srshapenumber == -1) PushScene();
            else PushShape(edit.targets[0]);
            for (size_t k = 0; k < n; k++) shapes[edit.targets[k]].swap(edit.kept[k]);
            for (const int i : edit.targets) SettleRoundedCopy(i);
        } else {
            for (size_t k = 0; k < n; k++) {
                const int i = edit.targets[k];
                if (shapes[i]->revision == edit.kept[k]->revision) continue;   // never changed
                shapes[i] = std::move(edit.kept[k]);
                RebuildShape(i, CHANGE_COMPLETE);
            }
        }
    }
    transformedit = TransformEdit{};
    mainview.action = ACTION_NONE;
    SetActives();
    rdstate |= 1;
}

void ResetTransform() {
    transformedit = TransformEdit{};
    srshapenumber = srsidenumber = 0;
}
