// The scene tables: every shape in four versions side by side, with its display state.
#pragma once

#include <memory>
#include <vector>

#include "scene/records.h"

// All indexed by shape index 0..shapenumber() - 1 and kept in step by the functions below.
extern std::vector<std::unique_ptr<Shape>> shapes;   // master copies in model space; the only ones edited
extern std::vector<std::unique_ptr<Shape>> round1;   // rounded copies (RoundShape)
extern std::vector<std::unique_ptr<Shape>> shapest;  // view-space copies of shapes (ViewCopyOf)
extern std::vector<std::unique_ptr<Shape>> round1t;  // view-space copies of round1 (ViewCopyOf)
extern std::vector<int> showtable;                   // 0 not drawn, 1 from shapest, 2 from round1t
extern std::vector<unsigned char> selected;          // bits 0-3 fade level, 16 shown, 64 selected

inline int shapenumber() { return static_cast<int>(shapes.size()); }

// Changes whenever a shape is added, rebuilt or removed (the view copies are then new).
extern unsigned long long scenestamp;

// Per shape, in step with the tables: a value no other copies had, given whenever the shape's
// view copies are made anew (AddShape, ChangeShape), so that the view transfer can tell which
// copies it has not carried into view space yet.
extern std::vector<unsigned long long> copystamps;

// What AddShape makes of a shape's rounded copy: all of it (RoundShape), or an empty shape with
// the centre and radius alone, for a program that reads the copy's counts from the topology
// (GetRoundedSizes) and ends without drawing, editing or saving the scene (tolvane-cli info).
enum RoundedCopies : unsigned char { ROUNDED_COPIES_MADE, ROUNDED_COPIES_EMPTY };

// Appends a complete shape as shape shapenumber(): sets its centre and radius, makes its
// rounded and view copies and gives it the selected value 80 (selected, shown, fading in).
// showtable gets 0 until the next view transfer.
void AddShape(std::unique_ptr<Shape> shape, RoundedCopies rounded = ROUNDED_COPIES_MADE);

// Rebuilds centre, radius, the rounded copy and both view copies of shapes[i] after it was
// edited in place (all three in their old memory); selected[i] and showtable[i] keep their
// values. Every edit of a master shape ends here: it also gives the shape a new revision.
void ChangeShape(int i);

// ChangeShape for a move of points whose rounded copy was brought up to date in place (the
// partial rebuild): the new revision, centre and radius of the shape and its rounded copy and a
// new copy stamp, the view copies left as they are for the transfer of the moved entries.
// Returns the old copy stamp.
unsigned long long ChangeMovedShape(int i);

// The view copies hold what the view transfer writes: points, normals and triangle normals in
// view space, centre and radius (and the revision of what they copy); their sharp points,
// stripes, triangles, edges and sides stay empty, since the topology does not change in view
// space: shapes[i] and round1[i] give it. A copy holds nothing until a transfer writes it, and
// nothing again once the shape is rebuilt. EmptyViewCopy empties every array of `view`,
// keeping their memory for the next transfer; ViewCopyInto empties `to` and gives it the
// centre, radius and revision of `from`; ViewCopyOf makes such a copy.
void EmptyViewCopy(Shape& view);
void ViewCopyInto(Shape& to, const Shape& from);
std::unique_ptr<Shape> ViewCopyOf(const Shape& from);

// Whether a view copy holds the entries its topology refers to (as many points and normals as
// the copy it was made from, and as many triangle normals or none): false for a copy no transfer wrote since the
// shape was made or rebuilt, and for a master copy edited since, whose records may point past
// the view copy's arrays until ChangeShape and the transfer.
bool ViewCopyFits(const Shape& topology, const Shape& view);

// Shape i as drawn in detail (shapes[i] with shapest[i]) and rounded (round1[i] with round1t[i]);
// ShownCopy(i) is the one showtable[i] names (1 detail, else rounded).
DrawnShape DetailCopy(int i);
DrawnShape RoundedCopy(int i);
DrawnShape ShownCopy(int i);

// Whether the copy ShownCopy(i) reads holds its positions (ViewCopyFits): the transfer leaves
// the rounded view copy empty while the shape is drawn in detail.
bool ShownCopyFits(int i);

// Deep copy; the copy's sides refer to the copy.
std::unique_ptr<Shape> CopyShape(const Shape& shape);

// Makes `to` a deep copy of `from` in place, its arrays reusing the memory they hold; the
// records inside refer to `to`. `to` keeps its address, so pointers to it stay valid.
void CopyShapeInto(Shape& to, const Shape& from);

// Removes shape i from all six tables and rebuilds the active-element tables. Indexes
// stored elsewhere (tree entries, undo steps) are the caller's to adjust.
void DeleteShapeByIndex(int i);

// Removes the shapes with these indexes (any order; repeats and indexes outside the scene are
// ignored) from all six tables in one pass, the others keeping their order, and rebuilds the
// active-element tables once: the result of DeleteShapeByIndex on each, from the largest index
// down. Linear in the scene.
void DeleteShapesByIndex(const std::vector<int>& indexes);

// Removes every shape and every tree entry but the root.
void DelScene();

// Told after shapes were removed (DelScene, DeleteShapeByIndex, DeleteShapesByIndex), when their
// memory is free, after a scene was installed from a file, when the load's records are, and by
// the window when its frames have paused for a second (their view transfers' scratch is):
// the programs hand free heap memory beyond what they keep for reuse back to the system here.
// nullptr: nothing is told.
extern void (*scenereleased)();

// Empties the scene tables without touching the tree (the reset path for tests).
void ResetScene();

// A revision no shape has had yet.
unsigned long long NewRevision();

// A new revision for shapes[i], so that the undo history does not take the shape for a copy it
// stored of its old state: for the rebuild chain after an edit of looks only, from which nothing
// is derived. Any other edit gets its revision from ChangeShape.
void MarkShapeEdited(int i);
