// The tree-entry table: folders and shape entries, children kept sorted.
#include "scene/tree.h"

#include <algorithm>
#include <cassert>
#include <unordered_map>

#include "geometry/shapeedit.h"
#include "scene/pvn.h"
#include "scene/scene.h"
#include "view/view.h"

std::vector<TreeIter> treeiters;

const char* const namecharacters = "A name holds only the letters a-z and A-Z, the digits 0-9, \"-\" and \",\".";
const char* const samefolder = "A folder of this name is there already.";
const char* const pathtoolong = "A path in the scene would be longer than 2047 characters.";
const char* const notintofolder = "An entry goes only into a folder, and not into itself.";
TreeMirror treemirror;
std::vector<int> treeselected;

namespace {
TreeIter MakeRoot() {
    TreeIter root;
    root.name = "scene";
    return root;
}
unsigned char Lower(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }
}  // namespace

int CompareNames(const std::string& a, const std::string& b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; i++) {
        const int d = Lower(a[i]) - Lower(b[i]);
        if (d) return d;
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

namespace {
// The order of children: folders first, each group by name without regard to case.
bool Before(int kinda, const std::string& namea, int kindb, const std::string& nameb) {
    const bool afolder = kinda == TREE_FOLDER, bfolder = kindb == TREE_FOLDER;
    if (afolder != bfolder) return afolder;
    return CompareNames(namea, nameb) < 0;
}
}  // namespace

int GetSortedPosition(int parent, int kind, const std::string& name) {
    // Children are always kept sorted, so the first place whose child goes after the newcomer
    // is found by bisection.
    const std::vector<int>& children = treeiters[parent].children;
    const auto place = std::upper_bound(children.begin(), children.end(), 0, [&](int, int child) {
        return Before(kind, name, treeiters[child].kind, treeiters[child].name);
    });
    return static_cast<int>(place - children.begin());
}

int AddTreeIter(int parent, int kind, std::string name) {
    if (treeiters.empty()) treeiters.push_back(MakeRoot());
    const int entry = treeiternumber();
    const int position = GetSortedPosition(parent, kind, name);
    TreeIter node;
    node.name = std::move(name);
    node.kind = kind;
    node.parent = parent;
    node.shape = kind == TREE_FOLDER ? -1 : shapenumber() - 1;
    treeiters.push_back(std::move(node));
    std::vector<int>& children = treeiters[parent].children;
    children.insert(children.begin() + position, entry);
    if (treemirror.insert) treemirror.insert(parent, position, entry);
    return entry;
}

namespace {
// Equal entries keep their order, which the stable sort and merge below rely on.
bool GoesBefore(int a, int b) {
    const TreeIter& x = treeiters[a];
    const TreeIter& y = treeiters[b];
    return Before(x.kind, x.name, y.kind, y.name);
}
}  // namespace

int AddTreeIters(std::vector<NewTreeIter> entries) {
    if (treeiters.empty()) treeiters.push_back(MakeRoot());
    const int first = treeiternumber();
    treeiters.reserve(treeiters.size() + entries.size());

    // Append everything; an existing parent remembers how many children it had. A parent from
    // the batch had none.
    std::unordered_map<int, int> oldcount;   // existing parent -> its children before the batch
    std::vector<int> touched;                // parents that got children, in first-touch order
    for (NewTreeIter& e : entries) {
        const int entry = treeiternumber();
        assert(e.parent >= 0 && e.parent < entry && "a batch entry's parent must already be there");
        TreeIter node;
        node.name = std::move(e.name);
        node.kind = e.kind;
        node.shape = e.shape;
        node.parent = e.parent;
        treeiters.push_back(std::move(node));
        std::vector<int>& children = treeiters[e.parent].children;
        if (e.parent < first) {
            if (oldcount.emplace(e.parent, static_cast<int>(children.size())).second) touched.push_back(e.parent);
        } else if (children.empty()) {
            touched.push_back(e.parent);
        }
        children.push_back(entry);
    }

    // One-by-one insertion files a newcomer after everything of equal name already there, so
    // the newcomers are sorted stably among themselves and merged after the sorted old ones.
    for (const int parent : touched) {
        std::vector<int>& children = treeiters[parent].children;
        const auto found = oldcount.find(parent);
        const auto middle = children.begin() + (found == oldcount.end() ? 0 : found->second);
        std::stable_sort(middle, children.end(), GoesBefore);
        std::inplace_merge(children.begin(), middle, children.end(), GoesBefore);
    }

    if (!treemirror.insert) return first;
    // Rows go in from the last child to the first, and a new row's own children right after
    // it: while a row is inserted it and its new ancestors stand first among their siblings,
    // the cheapest place in a store that finds positions and paths by walking sibling lists.
    // `left` counts the old children before the one looked at: the new row's position.
    struct Frame {
        int parent;
        int next;   // children before this index are still to be looked at
        int left;
    };
    std::vector<Frame> stack;
    for (const int parent : touched) {
        if (parent >= first) continue;   // reached from its own parent's frame
        stack.push_back({parent, treeiters[parent].childnumber(), oldcount[parent]});
        while (!stack.empty()) {
            Frame& frame = stack.back();
            if (frame.next == 0) {
                stack.pop_back();
                continue;
            }
            const int child = treeiters[frame.parent].children[--frame.next];
            if (child < first) {
                frame.left--;
                continue;
            }
            treemirror.insert(frame.parent, frame.left, child);
            if (treeiters[child].childnumber() > 0) stack.push_back({child, treeiters[child].childnumber(), 0});
        }
    }
    return first;
}

void SetSelected(int entry) {
    const TreeIter& node = treeiters[entry];
    if (node.kind != TREE_FOLDER && node.shape >= 0 && node.shape < static_cast<int>(selected.size()))
        selected[node.shape] |= 80;
    for (int child : node.children) SetSelected(child);
}

int GetTreePutPlace() {
    if (treeselected.empty()) return 0;
    const int first = treeselected.front();
    if (treeselected.size() == 1) return treeiters[first].kind == TREE_FOLDER ? first : treeiters[first].parent;
    const int parent = treeiters[first].parent;
    for (const int entry : treeselected)
        if (treeiters[entry].parent != parent) return 0;
    return parent;
}

int CreateTreeIter(int kind, std::string name) {
    int place = GetTreePutPlace();
    if (treeiters[place].kind != TREE_FOLDER) place = treeiters[place].parent;
    return AddTreeIter(place, kind, std::move(name));
}

void GetSelectedShapesRecursive(int entry, std::vector<int>& list) {
    const TreeIter& node = treeiters[entry];
    if (node.kind != TREE_FOLDER) list.push_back(node.shape);
    for (const int child : node.children) GetSelectedShapesRecursive(child, list);
}

std::vector<int> GetSelectedShapes() {
    std::vector<int> list;
    for (const int entry : treeselected) GetSelectedShapesRecursive(entry, list);
    if (list.empty())
        for (int s = 0; s < shapenumber(); s++) list.push_back(s);
    return list;
}

std::vector<int> GetSelectedShapesOnce() {
    std::vector<char> seen(static_cast<size_t>(shapenumber()), 0);
    std::vector<int> once;
    for (const int i : GetSelectedShapes())
        if (i >= 0 && i < shapenumber() && !seen[static_cast<size_t>(i)]) {
            seen[static_cast<size_t>(i)] = 1;
            once.push_back(i);
        }
    return once;
}

void ApplyTreeSelection(const std::vector<int>& entries, bool onlyselected) {
    // Mark the listed entries, then keep those with no marked ancestor below the root.
    std::vector<char> listed(treeiters.size(), 0);
    for (const int entry : entries)
        if (entry > 0 && entry < treeiternumber()) listed[entry] = 1;
    treeselected.clear();
    for (const int entry : entries) {
        if (entry <= 0 || entry >= treeiternumber() || listed[entry] != 1) continue;
        bool covered = false;
        for (int e = treeiters[entry].parent; e > 0 && !covered; e = treeiters[e].parent) covered = listed[e];
        listed[entry] = 2;   // a repeat of the entry further on is skipped
        if (!covered) treeselected.push_back(entry);
    }
    for (unsigned char& bits : selected) bits &= static_cast<unsigned char>(~80);
    for (const int entry : treeselected) SetSelected(entry);
    if (!onlyselected)
        for (unsigned char& bits : selected) bits |= 16;
}

void ShowSelectedOnly(bool onlyselected) {
    if (!onlyselected) {
        for (unsigned char& s : selected) s |= 16;
        return;
    }
    for (unsigned char& s : selected) s &= static_cast<unsigned char>(~16);
    for (int entry : treeselected) {
        const TreeIter& node = treeiters[entry];
        if (node.kind == TREE_FOLDER) SetSelected(entry);
        else if (node.shape >= 0 && node.shape < shapenumber()) selected[node.shape] |= 16;
    }
}

namespace {
// The length of the path of `entry` ("/a/b/name"; 0 for the root) and its depth.
void PathOf(int entry, size_t& length, size_t& depth) {
    length = depth = 0;
    for (int e = entry; e > 0; e = treeiters[e].parent) {
        length += 1 + treeiters[e].name.size();
        depth++;
    }
}


// Why `entry` (-1: a new entry without children) of this kind cannot be filed under `parent`
// with `name`: a folder beside another folder of exactly that name, or a shape path or folder
// line at or below the entry longer than MAXTOKEN. nullptr when it can.
const char* FilingRefusal(int parent, int entry, int kind, const std::string& name) {
    if (kind == TREE_FOLDER)
        for (const int child : treeiters[parent].children)
            if (child != entry && treeiters[child].kind == TREE_FOLDER && treeiters[child].name == name)
                return samefolder;
    // Every path and folder line at or below the entry, as it would be under the parent.
    size_t length, depth;
    PathOf(parent, length, depth);
    length += 1 + name.size();
    if (kind != TREE_FOLDER) return length > MAXTOKEN ? pathtoolong : nullptr;
    if (depth + 1 + name.size() > MAXTOKEN) return pathtoolong;
    if (entry < 0) return nullptr;
    return SubtreeTooLong(treeiters, entry, length, depth + 1) ? pathtoolong : nullptr;
}
}  // namespace

bool SubtreeTooLong(const std::vector<TreeIter>& table, int entry, size_t length, size_t depth) {
    struct Visit {
        int entry;
        size_t length, depth;   // of the entry's parent
    };
    std::vector<Visit> stack;
    for (const int child : table[entry].children) stack.push_back({child, length, depth});
    while (!stack.empty()) {
        const Visit at = stack.back();
        stack.pop_back();
        const TreeIter& node = table[at.entry];
        const size_t nodelength = at.length + 1 + node.name.size();
        if (node.kind != TREE_FOLDER) {
            if (nodelength > MAXTOKEN) return true;
            continue;
        }
        if (at.depth + 1 + node.name.size() > MAXTOKEN) return true;
        for (const int child : node.children) stack.push_back({child, nodelength, at.depth + 1});
    }
    return false;
}

std::string FreeFolderName(int parent, const std::string& name) {
    std::string free = name;
    for (int k = 2; FilingRefusal(parent, -1, TREE_FOLDER, free) == samefolder; k++)
        free = name + "-" + std::to_string(k);
    return free;
}

const char* MoveRefusal(int entry, int parent) {
    if (entry <= 0 || entry >= treeiternumber() || parent < 0 || parent >= treeiternumber()) return notintofolder;
    if (treeiters[parent].kind != TREE_FOLDER) return notintofolder;
    for (int e = parent; e >= 0; e = treeiters[e].parent)
        if (e == entry) return notintofolder;
    return FilingRefusal(parent, entry, treeiters[entry].kind, treeiters[entry].name);
}

const char* NameRefusal(int parent, int entry, int kind, const std::string& name) {
    if (!IsSceneName(name)) return namecharacters;
    return FilingRefusal(parent, entry, kind, name);
}

int MoveTreeIter(int entry, int parent) {
    std::vector<int>& old = treeiters[treeiters[entry].parent].children;
    old.erase(std::find(old.begin(), old.end(), entry));
    const int position = GetSortedPosition(parent, treeiters[entry].kind, treeiters[entry].name);
    std::vector<int>& children = treeiters[parent].children;
    children.insert(children.begin() + position, entry);
    treeiters[entry].parent = parent;
    return position;
}

// [SECTION] Clipboard and deletion lists

std::vector<TreeIter> copyiters;
std::vector<std::unique_ptr<Shape>> copyshapes;

void ResetClipboard() {
    copyiters.clear();
    copyshapes.clear();
}

namespace {
// The current view without its perspective divide: a copy between model and view space by
// it moves, scales and turns a shape as a whole, so its sides stay flat whatever perspective
// the view has at paste time.
ViewState FlatView() {
    ViewState view = mainview;
    view.perspective = 0;
    return view;
}

std::unique_ptr<Shape> ToViewSpace(const Shape& shape, const ViewState& view) {
    std::unique_ptr<Shape> copy = CopyShape(shape);
    ShapeToViewSpace(view, shape, *copy);
    TransferPoints(view, &copy->center, 1);
    copy->radius *= view.scale;
    return copy;
}

// Only the points go back: turned there and back, they are not the copied ones to the last
// bit, and a cut of a side that tied on the copied points may fall the other way on these.
// The reader cuts every side of a saved file afresh, so the pasted shape is cut and derived
// as the reader derives it, and shows what Save and Open give back. AddShape sets the centre
// and radius.
std::unique_ptr<Shape> ToModelSpace(const Shape& shape, const ViewState& view) {
    std::unique_ptr<Shape> copy = CopyShape(shape);
    ReTransferPoints(view, copy->points.data(), copy->pointnumber());
    DeriveShape(*copy, CHANGE_TOPOLOGY);
    return copy;
}

// An entry to be copied or pasted, and the index its parent's copy got.
struct Visit {
    int entry, parent;
};
}  // namespace

int CopyTreeIter(int entry) {
    if (entry <= 0 || entry >= treeiternumber()) return -1;
    const ViewState view = FlatView();
    const int first = copyiternumber();
    std::vector<Visit> stack = {{entry, -1}};
    while (!stack.empty()) {
        const Visit at = stack.back();
        stack.pop_back();
        const TreeIter& node = treeiters[at.entry];
        const int index = copyiternumber();
        TreeIter copy;
        copy.name = node.name;
        copy.kind = node.kind;
        copy.parent = at.parent;
        if (node.kind != TREE_FOLDER) {
            assert(node.shape >= 0 && node.shape < shapenumber() && "a shape entry refers to a shape");
            copy.shape = copyshapenumber();
            copyshapes.push_back(ToViewSpace(*shapes[node.shape], view));
        }
        copyiters.push_back(std::move(copy));
        if (at.parent >= 0) copyiters[at.parent].children.push_back(index);
        // Children last first, so that each is copied after the previous one's whole subtree.
        if (node.kind == TREE_FOLDER)
            for (auto child = node.children.rbegin(); child != node.children.rend(); ++child)
                stack.push_back({*child, index});
    }
    return first;
}

int PasteTreeIter(int parent, int clip) {
    if (parent < 0 || parent >= treeiternumber() || treeiters[parent].kind != TREE_FOLDER) return -1;
    if (clip < 0 || clip >= copyiternumber()) return -1;
    // Everything the scene file could not hold is refused before anything changes: the names
    // came from the tree, so only the filing under `parent` and the path lengths below it.
    const TreeIter& top = copyiters[clip];
    // A folder pasted beside a folder of its name (its own original, say) takes the first free
    // name: two folders of one name under one parent would read back from the scene file as one.
    const std::string topname = top.kind == TREE_FOLDER ? FreeFolderName(parent, top.name) : top.name;
    if (FilingRefusal(parent, -1, top.kind, topname)) return -1;
    size_t length, depth;
    PathOf(parent, length, depth);
    if (top.kind == TREE_FOLDER && SubtreeTooLong(copyiters, clip, length + 1 + topname.size(), depth + 1))
        return -1;

    // The shapes in clipboard order, then all entries in one batch, which files them exactly
    // as one-by-one insertion in that order would.
    const ViewState view = FlatView();
    const int first = treeiternumber();
    std::vector<NewTreeIter> batch;
    std::vector<Visit> stack = {{clip, parent}};
    while (!stack.empty()) {
        const Visit at = stack.back();
        stack.pop_back();
        const TreeIter& node = copyiters[at.entry];
        const int entry = first + static_cast<int>(batch.size());
        NewTreeIter pasted{at.parent, node.kind, at.entry == clip ? topname : node.name, -1};
        if (node.kind != TREE_FOLDER) {
            AddShape(ToModelSpace(*copyshapes[node.shape], view));
            pasted.shape = shapenumber() - 1;
        }
        batch.push_back(std::move(pasted));
        if (node.kind == TREE_FOLDER)
            for (auto child = node.children.rbegin(); child != node.children.rend(); ++child)
                stack.push_back({*child, entry});
    }
    return AddTreeIters(std::move(batch));
}

void DelTreeIter(int entry, std::vector<int>& list) {
    std::vector<int> stack = {entry};
    while (!stack.empty()) {
        const int at = stack.back();
        stack.pop_back();
        list.push_back(at);
        const std::vector<int>& children = treeiters[at].children;
        for (auto child = children.rbegin(); child != children.rend(); ++child) stack.push_back(*child);
    }
}

// `top` is the function's own copy: removing a row may change the list the caller passed (the
// view's selection handler rewrites treeselected when selected rows go).
void RemoveTreeIters(std::vector<int> top) {
    const int n = treeiternumber();
    std::vector<int> list;
    for (int entry : top)
        if (entry > 0 && entry < n) DelTreeIter(entry, list);
    if (list.empty()) return;
    for (int entry : top)
        if (entry > 0 && entry < n && treemirror.remove) treemirror.remove(entry);

    std::vector<unsigned char> gone(n, 0);
    std::vector<int> deadshapes;
    for (int entry : list) {
        gone[entry] = 1;
        if (treeiters[entry].kind != TREE_FOLDER) deadshapes.push_back(treeiters[entry].shape);
    }
    // New shape indexes: the old ones less the removed shapes below them.
    const int shapecount = shapenumber();
    std::vector<int> shapeshift(static_cast<size_t>(shapecount) + 1, 0);
    for (int s : deadshapes)
        if (s >= 0 && s < shapecount) shapeshift[s + 1] = 1;
    for (int s = 0; s < shapecount; s++) shapeshift[s + 1] += shapeshift[s];
    DeleteShapesByIndex(deadshapes);

    std::vector<int> renumbered(n, -1);
    int kept = 0;
    for (int e = 0; e < n; e++)
        if (!gone[e]) renumbered[e] = kept++;
    const auto lowered = [&](int e) { return e >= 0 && e < n ? renumbered[e] : e; };
    for (int e = 0; e < n; e++) {
        if (gone[e]) continue;
        TreeIter& entry = treeiters[e];
        entry.parent = lowered(entry.parent);
        std::erase_if(entry.children, [&](int c) { return c >= 0 && c < n && gone[c]; });
        for (int& c : entry.children) c = lowered(c);
        if (entry.kind != TREE_FOLDER && entry.shape >= 0 && entry.shape < shapecount)
            entry.shape -= shapeshift[entry.shape];
        if (renumbered[e] != e) treeiters[renumbered[e]] = std::move(entry);
    }
    treeiters.resize(kept);
    std::erase_if(treeselected, [&](int e) { return e >= 0 && e < n && gone[e]; });
    for (int& e : treeselected) e = lowered(e);
    if (treemirror.renumber) treemirror.renumber();
}

void RenameTreeIter(int entry, std::string name) {
    if (entry <= 0 || entry >= treeiternumber()) return;
    TreeIter& e = treeiters[entry];
    std::vector<int>& siblings = treeiters[e.parent].children;
    std::erase(siblings, entry);
    e.name = std::move(name);
    const int position = GetSortedPosition(e.parent, e.kind, e.name);
    siblings.insert(siblings.begin() + position, entry);
    if (treemirror.refile) treemirror.refile(entry);
}

void ResetTree() {
    treeselected.clear();
    treeiters.clear();
    treeiters.push_back(MakeRoot());
    if (treemirror.clear) treemirror.clear();
}

std::string GetTreePath(int entry) {
    std::vector<int> chain;
    for (int e = entry; e > 0; e = treeiters[e].parent) chain.push_back(e);
    std::string path;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        path += '/';
        path += treeiters[*it].name;
    }
    return path;
}

std::vector<int> GetShapeEntries(int shapecount) {
    std::vector<int> entries(shapecount, -1);
    for (int e = 1; e < treeiternumber(); e++) {
        const int s = treeiters[e].shape;
        if (treeiters[e].kind != TREE_FOLDER && s >= 0 && s < shapecount && entries[s] < 0)
            entries[s] = e;
    }
    return entries;
}
