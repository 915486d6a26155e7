// The scene tables and the operations that add, rebuild, copy and delete shapes.
#include "scene/scene.h"

#include <cmath>

#include "edit/active.h"
#include "geometry/round.h"
#include "geometry/shapeedit.h"
#include "geometry/vector.h"
#include "scene/tree.h"

// Keeps one entry per shape in parallel tables: master, rounded copy, a view copy of each, display
// state and copy stamp. Adding appends to every table, an edit of a master refreshes what derives
// from it, and deletion takes the same index out of each table. Centre and radius are settled on
// the master first, because the copies take them over. Revisions and stamps come from counters
// that only count up, so a new value differs from those given before.
std::vector<std::unique_ptr<Shape>> shapes;
std::vector<std::unique_ptr<Shape>> round1;
std::vector<std::unique_ptr<Shape>> shapest;
std::vector<std::unique_ptr<Shape>> round1t;
std::vector<int> showtable;
std::vector<unsigned char> selected;

namespace {
unsigned long long lastrevision = 0;
}  // namespace

unsigned long long NewRevision() { return ++lastrevision; }

// Leaves scenestamp and copystamps[i] alone, so the view copies do not count as made anew.
void MarkShapeEdited(int i) { shapes[i]->revision = NewRevision(); }

unsigned long long scenestamp = 0;
void (*scenereleased)() = nullptr;

namespace {
void TellReleased() {
    if (scenereleased) scenereleased();
}
}  // namespace
std::vector<unsigned long long> copystamps;

void CopyShapeInto(Shape& to, const Shape& from) {
    to.vertexes = from.vertexes;
    to.points = from.points;
    to.normals = from.normals;
    to.trianglenormals = from.trianglenormals;
    to.stripes = from.stripes;
    to.triangles = from.triangles;
    to.edges = from.edges;
    to.sides = from.sides;
    to.center = from.center;
    to.radius = from.radius;
    to.revision = from.revision;
    // Has to follow the assignments: the records just copied would otherwise still refer to
    // `from`.
    SetOwners(to);
}

void EmptyViewCopy(Shape& view) {
    view.vertexes.clear();
    view.points.clear();
    view.normals.clear();
    view.trianglenormals.clear();
    view.stripes.clear();
    view.triangles.clear();
    view.edges.clear();
    view.sides.clear();
}

void ViewCopyInto(Shape& to, const Shape& from) {
    EmptyViewCopy(to);
    to.center = from.center;
    to.radius = from.radius;
    to.revision = from.revision;
}

std::unique_ptr<Shape> ViewCopyOf(const Shape& from) {
    auto copy = std::make_unique<Shape>();
    ViewCopyInto(*copy, from);
    return copy;
}

bool ViewCopyFits(const Shape& topology, const Shape& view) {
    // Compares counts only, so an empty view copy fails against a topology with 8 points but fits
    // one that has no points, normals or triangles.
    return view.points.size() == topology.points.size() && view.normals.size() == topology.normals.size() &&
           (view.trianglenormals.size() == topology.triangles.size() || view.trianglenormals.empty());
}

DrawnShape DetailCopy(int i) { return DrawnShape(*shapes[i], *shapest[i]); }
DrawnShape RoundedCopy(int i) { return DrawnShape(*round1[i], *round1t[i]); }
// A showtable value of 0 also yields the rounded copy; whether the shape is drawn at all is for
// the caller to check.
DrawnShape ShownCopy(int i) { return showtable[i] == 1 ? DetailCopy(i) : RoundedCopy(i); }

bool ShownCopyFits(int i) {
    return showtable[i] == 1 ? ViewCopyFits(*shapes[i], *shapest[i]) : ViewCopyFits(*round1[i], *round1t[i]);
}

std::unique_ptr<Shape> CopyShape(const Shape& shape) {
    auto copy = std::make_unique<Shape>();
    CopyShapeInto(*copy, shape);
    return copy;
}

void AddShape(std::unique_ptr<Shape> shape, RoundedCopies rounded) {
    shape->revision = NewRevision();
    scenestamp++;
    SetCenterPointOfShape(*shape);
    SetRadiusOfShape(*shape);
    if (rounded == ROUNDED_COPIES_MADE) {
        round1.push_back(RoundShape(*shape));
    } else {
        round1.push_back(std::make_unique<Shape>());
        round1.back()->center = shape->center;
        round1.back()->radius = shape->radius;
    }
    shapest.push_back(ViewCopyOf(*shape));
    round1t.push_back(ViewCopyOf(*round1.back()));
    // Moved last, since the lines above still read through `shape`, which is null from here on.
    shapes.push_back(std::move(shape));
    showtable.push_back(0);
    selected.push_back(80);
    // Second increment of this call: from scenestamp 5, the shape is stamped 7. Drawing stamps
    // from the one counter keeps them distinct between shapes.
    copystamps.push_back(++scenestamp);
}

namespace {
// What every edit of shapes[i] gives it: a new revision, its centre and radius.
void RenewShape(int i) {
    Shape& shape = *shapes[i];
    shape.revision = NewRevision();
    scenestamp++;
    SetCenterPointOfShape(shape);
    SetRadiusOfShape(shape);
}
}  // namespace

void ChangeShape(int i) {
    RenewShape(i);
    const Shape& shape = *shapes[i];
    // Into the old rounded and view copies: their arrays keep their memory, which for a large
    // shape saves allocating, first touching and freeing every array of the copies.
    RoundShapeInto(shape, *round1[i]);
    ViewCopyInto(*shapest[i], shape);
    // Needs the rounded copy rebuilt already, as its centre, radius and revision are taken from
    // it.
    ViewCopyInto(*round1t[i], *round1[i]);
    copystamps[i] = ++scenestamp;
}

unsigned long long ChangeMovedShape(int i) {
    RenewShape(i);
    const Shape& shape = *shapes[i];
    Shape& round = *round1[i];
    round.center = shape.center;
    round.radius = shape.radius;
    // Read before the overwrite, as it is the stamp the view copies had up to this move.
    const unsigned long long old = copystamps[i];
    copystamps[i] = ++scenestamp;
    shapest[i]->revision = shape.revision;
    round1t[i]->center = round.center;
    round1t[i]->radius = round.radius;
    return old;
}

// Pre: 0 <= i < shapenumber(), which is not checked. Later shapes move down by one.
void DeleteShapeByIndex(int i) {
    scenestamp++;
    shapes.erase(shapes.begin() + i);
    round1.erase(round1.begin() + i);
    shapest.erase(shapest.begin() + i);
    round1t.erase(round1t.begin() + i);
    showtable.erase(showtable.begin() + i);
    selected.erase(selected.begin() + i);
    copystamps.erase(copystamps.begin() + i);
    SetActives();
    TellReleased();
}

void DeleteShapesByIndex(const std::vector<int>& indexes) {
    // Flags make order and repeats irrelevant: with 5 shapes, {3, 1, 3, 9} flags 1 and 3, and old
    // shapes 0, 2 and 4 become 0, 1 and 2.
    std::vector<unsigned char> gone(shapes.size(), 0);
    for (int i : indexes)
        if (i >= 0 && i < shapenumber()) gone[i] = 1;
    const auto compact = [&gone](auto& table) {
        size_t kept = 0;
        for (size_t i = 0; i < table.size(); i++)
            if (!gone[i]) table[kept++] = std::move(table[i]);
        table.resize(kept);
    };
    compact(shapes);
    compact(round1);
    compact(shapest);
    compact(round1t);
    compact(showtable);
    compact(selected);
    compact(copystamps);
    scenestamp++;
    SetActives();
    TellReleased();
}

// scenestamp goes on counting instead of returning to 0, so shapes added later get no stamp used
// before.
void ResetScene() {
    scenestamp++;
    shapes.clear();
    round1.clear();
    shapest.clear();
    round1t.clear();
    showtable.clear();
    selected.clear();
    copystamps.clear();
}

void DelScene() {
    // The same as deleting the shapes one by one from the last, with the active tables rebuilt
    // once instead of after every shape.
    ResetScene();
    SetActives();
    ResetTree();
    TellReleased();
}
