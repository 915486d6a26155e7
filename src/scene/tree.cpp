// The tree-entry table: folders and shape entries, children kept sorted.
#include "scene/tree.h"

#include <algorithm>

#include "scene/scene.h"

std::vector<TreeIter> treeiters;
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

int GetSortedPosition(int parent, int kind, const std::string& name) {
    // Children are always kept sorted (folders first, each group by name), so the first place
    // whose child compares greater is found by bisection.
    const std::vector<int>& children = treeiters[parent].children;
    const auto isfolder = [](int child) { return treeiters[child].kind == TREE_FOLDER; };
    const auto folders = std::partition_point(children.begin(), children.end(), isfolder);
    const auto first = kind == TREE_FOLDER ? children.begin() : folders;
    const auto last = kind == TREE_FOLDER ? folders : children.end();
    const auto place = std::upper_bound(first, last, name, [](const std::string& n, int child) {
        return CompareNames(n, treeiters[child].name) < 0;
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

void SetSelected(int entry) {
    const TreeIter& node = treeiters[entry];
    if (node.kind != TREE_FOLDER && node.shape >= 0 && node.shape < static_cast<int>(selected.size()))
        selected[node.shape] |= 80;
    for (int child : node.children) SetSelected(child);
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
