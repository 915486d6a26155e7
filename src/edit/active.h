// Picking: one active record per pickable point, stripe and side of the scene, per wall of
// the background cube and per point a drawing tool is placing; the element under the pointer.
//
// A record's index in its table is a global element index: the element j of shape i has the
// index (sum of the counts of shapes 0..i-1) + j. Every record also carries its shape and
// its index within the shape, so nothing needs to sum counts to find them.
#pragma once

#include <deque>
#include <vector>

#include "scene/records.h"

struct ViewState;

enum ActiveKind { ACTIVE_CUBE = 0, ACTIVE_POINT = 2, ACTIVE_STRIPE = 3, ACTIVE_SIDE = 4 };

// The scene has one per point, stripe and side (2 million for a million-triangle torus): the
// flags share a byte.
struct Active {
    unsigned char pickable : 1 = 0;     // 1 if picking may choose the element
    unsigned char highlighted : 1 = 0;  // 1 for the element under the pointer; only SearchActive sets it
    unsigned char watched : 1 = 0;      // 1 while the record is in hoverlist
    unsigned char fade = 0;             // highlight fade level 0..15, stepped by the timer
    unsigned char kind = ACTIVE_POINT;  // an ActiveKind
    Vec3 hit;                           // view-space position of the last hit
    // The element: shape index and index within the shape's points, stripes or sides (those
    // of shapes, with view-space positions in shapest); for a drawing point shape is
    // DRAWING_POINT and index is its place in `rotated`; for a candidate target of a
    // duplication shape is DRAWING_CENTER and index is its place in `rcenterpoints`; for a cube
    // wall shape is -1 and index is the wall.
    int shape = -1;
    int index = 0;
};
static_assert(sizeof(Active) == 24, "an active record grew");
constexpr int DRAWING_POINT = -1;
constexpr int DRAWING_CENTER = -2;

// Point records never move while records are appended (drawing tools add theirs), so a
// pointer to one stays valid until SetActives rebuilds the tables.
extern std::deque<Active> activepoints;
extern std::vector<Active> activestripes;
extern std::vector<Active> activesides;
extern Active activebgcube[6];     // kind ACTIVE_CUBE, index = wall; pickable = drawn facing
extern Active* activepointer;      // the record picked last, or nullptr
extern int keyspace;               // 1 while the space bar is held

// The records whose hover fade may still change (highlighted, or with a fade above 0), each
// once, so that the timer steps these alone and an untouched scene costs nothing per tick.
// SearchActive adds the record it highlights; the timer drops a record once it is neither
// highlighted nor fading; SetActives keeps only the cube walls' (the other records are new).
// A record whose highlight or fade is set by other code is added with WatchHover.
extern std::vector<Active*> hoverlist;
void WatchHover(Active& record);

inline int activepointnumber() { return static_cast<int>(activepoints.size()); }
inline int activestripenumber() { return static_cast<int>(activestripes.size()); }
inline int activesidenumber() { return static_cast<int>(activesides.size()); }

// Where a shape's records start in the three tables, as SetActives laid them out.
struct TableStart {
    int points = 0, stripes = 0, sides = 0;
};

// The starts of shape i's records, or nullptr when the tables were not built for the shape's
// current counts (an edit whose SetActives has not run yet) or do not reach shape i.
const TableStart* RecordsOf(int i);

// The record of element j of shape i in the table of `kind` (ACTIVE_POINT, ACTIVE_STRIPE or
// ACTIVE_SIDE): the record at global element index (start of shape i) + j. nullptr when
// RecordsOf(i) is or j lies outside the shape's elements of that kind.
Active* RecordOfElement(int kind, int shape, int j);

// The shape whose records hold global element index k of the table of `kind`, by bisection
// over the table starts; -1 when k lies outside the scene's records (a drawing record, say).
// The element's index within the shape is then k minus that shape's start.
int ShapeOfElement(int kind, int k);

// The record of drawing point i (shape DRAWING_POINT, after the candidate centres) or of
// candidate centre i (DRAWING_CENTER, right after the scene's point records), or nullptr
// when the tables hold no such record.
Active* RecordOfDrawingPoint(int shape, int i);

// The number of point records SetActives made for the scene; the records the drawing tools
// append follow them.
int ActiveScenePointNumber();

// Tells picking that something it reads changed outside the functions of this file: a view
// copy (TransferShape calls it), a record's pickable flag written directly, the drawing
// points. SearchActive skips the search when nothing it reads changed since the last one.
void TouchActives();

// The search skips blocks of consecutive points, stripes and sides of a shape whose view-space
// box the pointer is outside (boxes made from shapest[i] at the first search that needs them).
// Whoever rewrites a view copy's positions tells picking: ForgetPickBoxes(i) after rewriting
// shapest[i] as a whole (an emptied copy needs nothing: the search skips a copy without
// positions, and the transfer that writes it again forgets the boxes), MovePickBoxes(i, points, triangles) after rewriting
// only those points and triangle normals of it (the sides and stripes holding them are boxed
// again), ForgetPickBoxes(-1) for every shape (ForgetViewTransfer calls it).
void ForgetPickBoxes(int i);
void MovePickBoxes(int i, const std::vector<int>& points, const std::vector<int>& triangles);

// Sets one record's pickable flag; the way for tools that make single records pickable.
void SetPickable(Active& record, unsigned char pickable);

// Drawing state of the tools that place points.
extern int newsign;                     // a new shape or side is being drawn
extern int duplicatesign;               // a side duplication is in progress
extern std::vector<Vec3> newpoints;     // placed points, model space
extern std::vector<Vec3> rotated;       // their view-space copy
extern std::vector<Vec3> centerpoints;  // candidate targets of a sweep, model space
extern std::vector<Vec3> rcenterpoints; // their view-space copy
// Refills rotated from newpoints and rcenterpoints from centerpoints in the given view (the
// renderer calls it before it draws them; picking reads the view copies).
void TransferDrawingPoints(const ViewState& view);
inline int newpointnumber() { return static_cast<int>(newpoints.size()); }
inline int centernumber() { return static_cast<int>(centerpoints.size()); }

// Puts every table and flag of picking back to its start (the reset path for tests): empty
// tables, the six cube records unpickable, no pick, no drawing, space bar up.
void ResetActives();

// Rebuilds the three tables from the shapes' elements, shape by shape in index order, and drops the
// drawing records. A record is pickable when its shape is drawn in detail (showtable 2) and
// no transformation is under way (mainview.action 0). activepointer becomes nullptr.
// Call it after the view transfer that follows a change of the number or order of shapes,
// points, stripes or sides. Linear in the number of elements.
void SetActives();

// After a change of the view: pickable = (showtable 2) for the scene records, then picks
// again. Does nothing while a drawing, a duplication or a transformation is under way.
// Drawing records, highlighted and fade are left alone.
void ChangeActives();

// Clears pickable in every record of the three tables, drawing records included.
void SetActivesOff();

// Picks the element under mouse (x, y in view space): sets activepointer, the highlighted
// flags and mouse.z (the picked element's depth; unchanged when nothing is picked).
// Order: the cube walls, then shape by shape its points, stripes and sides, then the
// drawing points. A later candidate needs a strictly greater depth (so of two at one depth
// the first stays), except that a drawing point wins outright; a point is not replaced by a
// stripe through it or a side it is a corner of, a stripe not by a side it is an edge of,
// and a stripe never replaces a side.
// Shapes whose counts differ from those the tables were built for (an edit whose SetActives
// has not run yet) offer nothing until SetActives; so do drawing records whose point has
// been discarded.
// A search whose inputs are those of the last one (pointer x and y, the view copies and the
// tables as TouchActives and the functions here track them, the cube walls, the drawing and
// show flags, which shapes show their wire) keeps the last pick and only restores mouse.z:
// the frame's view rebuilds cost no search while the pointer and the scene stay put.
void SearchActive();

// Appends the (unpickable) record of drawing point i (shape DRAWING_POINT) after the records
// already there, and drops the last one again: the hover list and the pick forget its address.
// Picking searches again at its next call either way.
void AppendDrawingRecord(int i);
void DropLastDrawingRecord();

// Appends the (unpickable) record of candidate centre i (shape DRAWING_CENTER). Centre records
// come right after the scene's, so they are appended before any drawing point's.
void AppendCenterRecord(int i);

// Whether the records after the scene's are those of the centre and drawing points, one each
// in order: false once the tables were rebuilt (SetActives drops them) or the points changed
// without their records.
bool DrawingRecordsIntact();

// Ends a drawing: clears newsign and duplicatesign and discards the placed and centre points.
// The tables stay as they are; callers rebuild them with SetActives.
void DelNewPoints();

// The view-space position of a point record: a scene point, a drawing point or a candidate
// centre. The record must refer to an existing point; for a scene point whose view copy holds
// no positions (no transfer wrote it since its shape was rebuilt) it is a scratch origin.
Vec3& ActivePosition(const Active& record);

// Membership of scene elements, by the records' shape and index (false across shapes and
// for drawing records): the point is in the stripe's point list; the point is a corner of
// the side; the stripe's first two points are consecutive corners of the side, in either
// order, cyclically.
bool IsPointOfStripe(const Active& point, const Active& stripe);
bool IsPointOfSide(const Active& point, const Active& side);
bool IsStripeOfSide(const Active& stripe, const Active& side);
