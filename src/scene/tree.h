// The tree of folders and shape entries beside the toolkit's tree store. The store is a
// mirror: the window connects hooks that repeat each change of this table in its rows.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "scene/records.h"

enum TreeKind { TREE_FOLDER = 0, TREE_SIDE = 1, TREE_SHAPE = 2 };

// A row handle of the toolkit's store, kept opaque here.
struct TreeRow {
    int stamp = 0;
    void* data[3] = {nullptr, nullptr, nullptr};
};

struct TreeIter {
    std::string name;           // shown in the tree
    int kind = TREE_FOLDER;     // 0 folder, 1 one-side shape, 2 shape of several sides
    int shape = -1;             // shape index for a shape entry, -1 for a folder
    TreeRow iter;               // the entry's row in the store
    int parent = -1;            // parent entry, -1 for the root
    std::vector<int> children;  // entry indexes in display order (folders only)

    int childnumber() const { return static_cast<int>(children.size()); }
};

// Entry 0 is the root "scene".
extern std::vector<TreeIter> treeiters;

inline int treeiternumber() { return static_cast<int>(treeiters.size()); }

// What the window does to its store when the table changes. Unset hooks do nothing.
struct TreeMirror {
    // A row for entry `entry` at child position `position` of entry `parent`.
    void (*insert)(int parent, int position, int entry) = nullptr;
    // All rows removed.
    void (*clear)() = nullptr;
    // The row of `entry` and the rows below it are to go; told before the table changes.
    void (*remove)(int entry) = nullptr;
    // Entries were removed and the others renumbered: every row's handle and index to re-read.
    void (*renumber)() = nullptr;
    // The entry's name and its place among its siblings changed: show the name and put the row
    // before the row of the sibling that now follows it (last when none does).
    void (*refile)(int entry) = nullptr;
    // Add the entry's row to the view's selection (whose handler then files the selection).
    void (*select)(int entry) = nullptr;
};
extern TreeMirror treemirror;

// The position among parent's children where a newcomer of this kind and name belongs:
// folders first, then shapes, each group by name without regard to ASCII case, a newcomer
// after entries of equal name.
int GetSortedPosition(int parent, int kind, const std::string& name);

// Appends an entry under parent at its sorted position and returns its index. A shape entry
// refers to the last shape (shapenumber() - 1).
int AddTreeIter(int parent, int kind, std::string name);

// One entry of a batch for AddTreeIters.
struct NewTreeIter {
    int parent = 0;             // an existing entry, or an entry earlier in the same batch
    int kind = TREE_FOLDER;
    std::string name;
    int shape = -1;             // stored as given: the shape index of a shape entry, -1 for a folder
};

// Appends the entries in batch order and returns the index of the first: batch entry i gets
// index first + i, and its parent is an entry already there or first + j for some j < i.
// The result is exactly that of calling AddTreeIter for each entry in batch order and then
// setting its `shape`: the same indexes, every children list in the same order, the same rows
// in the store. Needs sorted children lists, as every operation of this table keeps them.
// Each parent that gets children is ordered once: the newcomers by a stable sort, then merged
// after existing children of equal name. Only then is the mirror told, each parent's new rows
// from its last child to its first and every new row's own children right after it, so that
// a parent without rows before the batch only ever gets rows at position 0, and every new row
// is inserted while it and its new ancestors stand first among their siblings. A row under a
// parent that had rows goes in at the count of those old rows before it.
// Cost: O(b log b + c) for b entries and c existing children of the parents they go under.
int AddTreeIters(std::vector<NewTreeIter> entries);

// The selected entries without those that have a selected ancestor, in tree order. The tree
// view's selection handler fills it; empty while nothing is selected.
extern std::vector<int> treeselected;
inline int treeselectednumber() { return static_cast<int>(treeselected.size()); }

// Marks every shape at or below `entry` as selected and shown (selected |= 80). Shape indexes
// outside the scene tables are skipped.
void SetSelected(int entry);

// Where a new shape or pasted entry goes: the root while nothing is selected; with one entry
// selected, that entry if it is a folder, else its parent; with several, the parent of the
// first if all of them have that parent, else the root.
int GetTreePutPlace();

// AddTreeIter at GetTreePutPlace (at the place's parent should the place not be a folder).
int CreateTreeIter(int kind, std::string name);

// Appends the shape indexes at or below `entry` to `list`, depth first, children in order.
void GetSelectedShapesRecursive(int entry, std::vector<int>& list);

// The shapes of the entries in treeselected, in that order and not de-duplicated; every shape
// index 0..shapenumber() - 1 when they hold none (nothing selected, or only empty folders).
std::vector<int> GetSelectedShapes();

// GetSelectedShapes with each shape once, in its first place, and only indexes in the scene.
std::vector<int> GetSelectedShapesOnce();

// Makes `entries` (the selected rows' entries, in tree order) the selection: treeselected gets
// them without those that have a selected ancestor below the root (duplicates dropped too);
// every shape's selected byte loses bits 4 and 6 (value 80) and keeps the rest, then the shapes
// at or below the listed entries get them back. Without `onlyselected` bit 4 (shown) is set
// on every shape. Entries out of range are skipped. Cost: the shapes, the listed subtrees and
// the listed entries' depths.
void ApplyTreeSelection(const std::vector<int>& entries, bool onlyselected);

// The "only selected" switch: on, only the shapes at or below the entries of treeselected keep
// bit 4 (shown); off, every shape gets it. The other bits stay.
void ShowSelectedOnly(bool onlyselected);

// Why `entry` (not the root) may not be filed under `parent`, or nullptr when it may: the
// parent is not a folder, is the entry or lies below it (notintofolder); the entry is a folder
// and the parent has another folder of exactly the same name (samefolder: the reader would
// file the shapes of both under the first); or a shape path ("/a/b/name") or folder line (one
// '/' per level, then the name) at or below the entry would grow longer than MAXTOKEN (2,047)
// characters, which the scene file cannot hold (pathtoolong). The texts are shown as they are.
// Cost: the entry's subtree, the parent's depth and children.
const char* MoveRefusal(int entry, int parent);
inline bool CanMoveTreeIter(int entry, int parent) { return MoveRefusal(entry, parent) == nullptr; }

// Why a folder or shape entry cannot take `name`, or nullptr when it can: `entry` is the entry
// being renamed, or -1 for a new entry of `kind` under `parent` (a folder then). Refused are a
// name IsSceneName refuses (namecharacters), a folder name that another folder under `parent`
// already has (samefolder), and a name that makes a shape path or folder line at or below the
// entry longer than MAXTOKEN (pathtoolong); the reason is one of these three texts, shown as
// it is. A shape may share a name with a folder beside it: the scene file tells them apart.
// Cost: the entry's subtree, the parent's depth and children.
const char* NameRefusal(int parent, int entry, int kind, const std::string& name);
extern const char* const namecharacters;
extern const char* const samefolder;
extern const char* const pathtoolong;
extern const char* const notintofolder;

// The first of `name`, "name-2", "name-3", ... that no folder under `parent` (a folder) has,
// compared exactly as the scene file tells folders apart. Shapes of the name do not count.
// Cost: the parent's children per name tried.
std::string FreeFolderName(int parent, const std::string& name);

// Takes `entry` out of its parent's children and files it under `parent` at its sorted
// position (after entries of equal name), which it returns; the entry's own children stay as
// they are. Does not tell the mirror: the caller moves the rows. Needs CanMoveTreeIter.
int MoveTreeIter(int entry, int parent);

// [SECTION] Clipboard and deletion lists

// The clipboard: copied entries and the copied shapes they own. A copied folder's children
// hold clipboard indexes, a copied shape entry's `shape` indexes copyshapes and its children
// stay empty; `parent` is the clipboard index of the entry's copied folder, -1 for a copy's
// top entry, and `iter` is unused. A copied shape is a complete shape in the view space of
// the moment of copying (see CopyTreeIter). The clipboard outlives a new or opened scene
// (ResetTree leaves it alone); ResetClipboard empties it.
extern std::vector<TreeIter> copyiters;
extern std::vector<std::unique_ptr<Shape>> copyshapes;
inline int copyiternumber() { return static_cast<int>(copyiters.size()); }
inline int copyshapenumber() { return static_cast<int>(copyshapes.size()); }
void ResetClipboard();

// Appends a copy of `entry` (not the root) and everything below it to the clipboard and
// returns the copy's clipboard index, or -1 (nothing appended) for an entry out of range or
// the root. The copies are appended parents first: each child right after the previous
// child's whole subtree, so a copy and its subtree take consecutive indexes. Names and kinds
// are copied. A shape's copy is shapes[s] as the current view shows it, without the
// perspective divide: points, normals and triangle normals as the view transfer makes them
// (ShapeToViewSpace with mainview's position, scale and rotation), the centre moved and the
// radius scaled alike. It is made from the
// master copy, so it does not depend on shapest[s] being up to date (a shape outside the
// view keeps stale view copies). Appends: the copy command empties the clipboard first.
// Cost: the subtree and its shapes.
int CopyTreeIter(int entry);

// Pastes clipboard entry `clip` and everything below it under the folder `parent` and
// returns the new entry's index. Each copied shape's points are turned back to model space
// with the current view (the inverse of CopyTreeIter's move), so it lands where it was on the
// screen when copied whatever the camera did since; its triangles, stripes, normals and edges
// are then derived as the reader derives a shape of a file (DeriveShape with CHANGE_TOPOLOGY),
// so that Save and Open give back what the paste shows, bit for bit; it is added with
// AddShape (selected value 80), in clipboard order; the entries are filed as AddTreeIter files
// them one by one in clipboard order (the pasted entry at its sorted place, then its children
// in clipboard order), each shape entry referring to its new shape. A folder pasted beside a
// folder of its name takes the first free name of "name-2", "name-3", ... (the scene file
// would read two folders of one name as one; FreeFolderName). Returns -1 and changes nothing when `parent` is
// out of range or not a folder, `clip` is out of range, or the scene file could not hold the
// result: a shape path or folder line at or below the pasted entry longer than MAXTOKEN. Does not transfer the view copies or
// rebuild the active tables: the caller records the undo step first and ends with
// RebuildScene (edit/rebuild.h) once all its pastes are done. Cost: the pasted subtree and its
// shapes, the parent's depth and children.
int PasteTreeIter(int parent, int clip);

// Appends `entry` and every entry below it to `list`, parents first (each child right after
// the previous child's whole subtree), for a delete command that removes them together.
void DelTreeIter(int entry, std::vector<int>& list);

// Removes the entries of `top` (none the root, none below another) and every entry below them,
// with the shapes the removed shape entries refer to (DeleteShapesByIndex). The remaining
// entries keep their order and are renumbered down over the gaps, their parents, children,
// shape indexes and treeselected with them: the table the entry-by-entry removal from the
// largest index down gives. The mirror is told to remove each top entry's row before, and to
// renumber after. Linear in the tree and the scene. `top` is taken by value, so it may be
// treeselected, which the mirror's removals may rewrite (through the view's selection).
void RemoveTreeIters(std::vector<int> top);

// Gives `entry` (not the root) the new name and moves it to its sorted place among its
// siblings (GetSortedPosition over the others: after entries of equal name), then tells the
// mirror to refile its row. The name is the caller's to check (NameRefusal).
void RenameTreeIter(int entry, std::string name);

// Back to the root alone, with the store cleared and nothing selected.
void ResetTree();

// The path of the shape entry as the scene file writes it: "/folder/.../name".
std::string GetTreePath(int entry);

// Index of the first shape entry of each shape (-1 where none), by shape index.
std::vector<int> GetShapeEntries(int shapecount);

// Whether a shape path ("/a/b/name") or folder line (the depth's slashes and the name)
// strictly below `entry` of `table` (the tree or the clipboard) would be longer than MAXTOKEN,
// the entry's own path being `length` characters long, `depth` levels below the root. Shape
// entries are not descended into. Linear in the entries below.
bool SubtreeTooLong(const std::vector<TreeIter>& table, int entry, size_t length, size_t depth);

// Cases that compare ASCII letters without regard to case; <0, 0 or >0.
int CompareNames(const std::string& a, const std::string& b);
