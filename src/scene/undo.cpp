// The undo history: recording, the view comparison and glide back, restoring shapes and the
// tree, and the store of shared shape copies.
#include "scene/undo.h"

#include <cassert>
#include <cmath>
#include <unordered_map>
#include <utility>

#include "edit/rebuild.h"
#include "scene/scene.h"
#include "scene/session.h"
#include "view/camera.h"
#include "view/view.h"

namespace {
// The live stored copy of each revision. Defined before puffer so that it outlives the
// history's copies at exit.
std::unordered_map<unsigned long long, std::weak_ptr<const Shape>> storedcopies;

// Frees a stored copy and forgets it in storedcopies.
struct ReleaseCopy {
    void operator()(const Shape* shape) const {
        const auto it = storedcopies.find(shape->revision);
        if (it != storedcopies.end() && it->second.expired()) storedcopies.erase(it);
        delete shape;
    }
};
}  // namespace

std::vector<UndoStep> puffer;
int pindex = 0;
void (*undosensitivity)(bool sensitive) = nullptr;

namespace {

void TellSensitivity() {
    if (undosensitivity) undosensitivity(pindex > 0);
}

// The stored copy of a live shape: the one already held for its revision, else a new one.
// Revision 0 names no content (the shape never went through AddShape), so it is never shared.
std::shared_ptr<const Shape> StoreShape(const Shape& shape) {
    if (shape.revision != 0) {
        const auto it = storedcopies.find(shape.revision);
        if (it != storedcopies.end())
            if (std::shared_ptr<const Shape> kept = it->second.lock()) return kept;
    }
    std::shared_ptr<const Shape> copy(CopyShape(shape).release(), ReleaseCopy{});
    if (shape.revision != 0) storedcopies[shape.revision] = copy;
    return copy;
}

// The view's up (0, 1, 0) and depth (0, 0, 1) axes in model space.
void GetViewAxes(Vec3& up, Vec3& depth) {
    Vec3 axes[2] = {{0, 1, 0}, {0, 0, 1}};
    ReRotate(mainview, axes, 2);
    up = axes[0];
    depth = axes[1];
}

void SetCamera(UndoStep& step) {
    step.position = mainview.position;
    step.scale = mainview.scale;
    GetViewAxes(step.upvector, step.depthvector);
}

bool Differs(const Vec3& a, const Vec3& b) {
    for (int k = 0; k < 3; k++)
        if (std::fabs(static_cast<double>(a[k]) - static_cast<double>(b[k])) > 0.01) return true;
    return false;
}

bool ViewDiffers(const UndoStep& step) {
    for (int k = 0; k < 3; k++)
        if (mainview.position[k] != step.position[k]) return true;
    if (mainview.scale != step.scale) return true;
    Vec3 up, depth;
    GetViewAxes(up, depth);
    return Differs(up, step.upvector) || Differs(depth, step.depthvector);
}

void GlideTo(const UndoStep& step) {
    Vec3 axes[2] = {step.depthvector, step.upvector};
    Rotate(mainview, axes, 2);
    ChangeCamera(&axes[0], &axes[1], step.position, step.scale);
}

// Cuts the redo history and appends the step at the top.
void Append(UndoStep step) {
    puffer.erase(puffer.begin() + pindex, puffer.end());
    puffer.push_back(std::move(step));
    pindex = pnumber();
}

void RecordScene() {
    UndoStep step;
    step.wholescene = 1;
    step.number = shapenumber();
    step.pshapes.reserve(shapes.size());
    for (const auto& shape : shapes) step.pshapes.push_back(StoreShape(*shape));
    step.trees = treeiters;
    SetCamera(step);
    Append(std::move(step));
}

void RecordShape(int i) {
    assert(i >= 0 && i < shapenumber() && "PushShape needs the index of a shape");
    UndoStep step;
    step.wholescene = 0;
    step.number = i;
    step.pshapes.push_back(StoreShape(*shapes[i]));
    SetCamera(step);
    Append(std::move(step));
}

// True when re-adding entries 1.. in index order with AddTreeIter rebuilds exactly the stored
// tree: every parent stands before its children, and siblings of equal name and group
// (folders, shapes) stand in index order, as AddTreeIter files a newcomer after equal names.
bool IndexOrderRebuilds(const std::vector<TreeIter>& trees) {
    const int n = static_cast<int>(trees.size());
    for (int e = 1; e < n; e++)
        if (trees[e].parent < 0 || trees[e].parent >= e) return false;
    for (const TreeIter& entry : trees) {
        for (size_t k = 1; k < entry.children.size(); k++) {
            const TreeIter& a = trees[entry.children[k - 1]];
            const TreeIter& b = trees[entry.children[k]];
            if ((a.kind == TREE_FOLDER) == (b.kind == TREE_FOLDER) && CompareNames(a.name, b.name) == 0 &&
                entry.children[k - 1] > entry.children[k])
                return false;
        }
    }
    return true;
}

// The stored entries 1.. parents first: a walk of the children lists from the root, each
// folder's children in display order, so that AddTreeIter files them in the stored order.
std::vector<int> ParentsFirst(const std::vector<TreeIter>& trees) {
    std::vector<int> order;
    order.reserve(trees.size());
    std::vector<char> seen(trees.size(), 0);
    std::vector<int> stack;
    for (auto it = trees[0].children.rbegin(); it != trees[0].children.rend(); ++it) stack.push_back(*it);
    while (!stack.empty()) {
        const int e = stack.back();
        stack.pop_back();
        assert(!seen[e] && "a tree entry is listed twice");
        seen[e] = 1;
        order.push_back(e);
        for (auto it = trees[e].children.rbegin(); it != trees[e].children.rend(); ++it) stack.push_back(*it);
    }
    assert(order.size() + 1 == trees.size() && "a tree entry is missing from its parent's children");
    return order;
}

// Re-adds the stored entries under the root that DelScene left. In index order when that
// rebuilds the stored tree (then every entry keeps its index); otherwise parents first, with
// parent references and children lists mapped to the new indexes.
void RestoreTree(const std::vector<TreeIter>& trees) {
    if (trees.size() < 2) return;
    std::vector<int> order;
    if (IndexOrderRebuilds(trees)) {
        order.reserve(trees.size() - 1);
        for (int e = 1; e < static_cast<int>(trees.size()); e++) order.push_back(e);
    } else {
        order = ParentsFirst(trees);
    }
    // One batch, as AddTreeIter one by one in this order would file them.
    const int first = treeiternumber();
    std::vector<int> newindex(trees.size(), 0);
    std::vector<NewTreeIter> batch;
    batch.reserve(order.size());
    for (const int e : order) {
        const TreeIter& stored = trees[e];
        newindex[e] = first + static_cast<int>(batch.size());
        batch.push_back(NewTreeIter{newindex[stored.parent], stored.kind, stored.name, stored.shape});
    }
    AddTreeIters(std::move(batch));
}

// Puts a stored copy in place of shapes[i] (0 <= i < shapenumber()) and rebuilds after it.
void RestoreShape(int i, const Shape& stored) {
    assert(i >= 0 && i < shapenumber() && "a shape step refers to a shape that is gone");
    shapes[i] = CopyShape(stored);
    RebuildShape(i, CHANGE_COMPLETE);
    shapes[i]->revision = stored.revision;
}

// Replaces the scene by the stored shapes, in order, and the stored tree.
void RestoreScene(const std::vector<std::shared_ptr<const Shape>>& stored, const std::vector<TreeIter>& trees) {
    DelScene();
    for (const auto& shape : stored) {
        AddShape(CopyShape(*shape));
        shapes.back()->revision = shape->revision;
    }
    RestoreTree(trees);
    RebuildScene(CHANGE_COMPLETE);
}

// Whether a step's own part applies to a scene of `count` shapes.
bool Applies(const UndoStep& step, int count) {
    return step.wholescene || (step.number >= 0 && step.number < count);
}

// Whether a redo into the step applies: its kept part to the live scene, then its own part to
// the scene the kept part leaves.
bool RedoApplies(const UndoStep& step) {
    if (step.kept == KEPT_SCENE) return Applies(step, static_cast<int>(step.keptshapes.size()));
    if (step.kept == KEPT_SHAPE && (step.keptnumber < 0 || step.keptnumber >= shapenumber())) return false;
    return Applies(step, shapenumber());
}

void DropKept(UndoStep& step) {
    step.kept = KEPT_NONE;
    step.keptnumber = 0;
    step.keptshapes.clear();
    step.kepttrees.clear();
}

// Before an undo restores `undone` over the live state: keeps with `next`, the step above
// it, the live copy of whatever `undone` overwrites and `next` does not store.
void KeepForRedo(UndoStep& next, const UndoStep& undone) {
    DropKept(next);
    if (next.wholescene) return;
    if (undone.wholescene) {
        next.kept = KEPT_SCENE;
        next.keptshapes.reserve(shapes.size());
        for (const auto& shape : shapes) next.keptshapes.push_back(StoreShape(*shape));
        next.kepttrees = treeiters;
    } else if (undone.number != next.number) {
        next.kept = KEPT_SHAPE;
        next.keptnumber = undone.number;
        next.keptshapes.push_back(StoreShape(*shapes[undone.number]));
    }
}

// The restore of an undo; the step applies.
void Restore(const UndoStep& step) {
    if (step.wholescene)
        RestoreScene(step.pshapes, step.trees);
    else
        RestoreShape(step.number, *step.pshapes[0]);
}

// The restore of a redo: what was kept with the step, then its own part; RedoApplies holds.
void RestoreRedo(UndoStep& step) {
    if (step.kept == KEPT_SCENE) {
        std::vector<std::shared_ptr<const Shape>> scene = step.keptshapes;
        scene[step.number] = step.pshapes[0];
        RestoreScene(scene, step.kepttrees);
    } else {
        if (step.kept == KEPT_SHAPE) RestoreShape(step.keptnumber, *step.keptshapes[0]);
        Restore(step);
    }
    DropKept(step);
}

}  // namespace

void PushScene() {
    RecordScene();
    MarkSceneChanged();
    TellSensitivity();
}

void PushShape(int i) {
    RecordShape(i);
    MarkSceneChanged();
    TellSensitivity();
}

void PopUndo() {
    assert(pindex > 0 && "PopUndo needs a step to undo");
    if (pindex <= 0) return;
    // From the top the snapshot is of the same kind and shape as this step: one test covers both.
    if (!Applies(puffer[pindex - 1], shapenumber())) return;
    if (pindex == pnumber()) {
        const UndoStep& last = puffer.back();
        if (last.wholescene)
            RecordScene();
        else
            RecordShape(last.number);
        pindex--;
    }
    pindex--;
    const UndoStep& step = puffer[pindex];
    if (ViewDiffers(step)) {
        GlideTo(step);
        pindex++;
    } else {
        KeepForRedo(puffer[pindex + 1], step);
        Restore(step);
        MarkSceneChanged();
    }
    TellSensitivity();
}

void PopRedo() {
    if (pindex + 1 >= pnumber()) return;
    if (!RedoApplies(puffer[pindex + 1])) return;
    const UndoStep& live = puffer[pindex];
    if (ViewDiffers(live)) {
        GlideTo(live);
        return;
    }
    pindex++;
    RestoreRedo(puffer[pindex]);
    MarkSceneChanged();
    if (pindex + 1 == pnumber()) puffer.pop_back();
    TellSensitivity();
}

void DelPuffer() {
    puffer.clear();
    pindex = 0;
    TellSensitivity();
}

void Undo() {
    if (pindex > 0) PopUndo();
    rdstate |= 1;
}

void Redo() {
    PopRedo();
    rdstate |= 1;
}
