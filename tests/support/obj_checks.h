// The OBJ import's promises as properties: what ParseObj accepts is a set of shapes the scene
// holds as it holds its own, and the scene file writes and reads back. Shared by the tests and
// the fuzz target (no test library).
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "geometry/shapeedit.h"
#include "scene/obj.h"
#include "scene/pvn.h"
#include "scene/scene.h"
#include "support/pvn_roundtrip.h"

namespace objchecks {

// The first promise of ParseObj's contract that the parsed records break, or "": no folders;
// shape names the scene file can hold at the root; flat sides grouped by shape in shape order,
// each of three distinct corners, none right after itself (the last before the first
// included), every corner one of its shape's points; every point used, numbered in the order
// of first use. Call before the sides are set (SetSidesOfPvnShapes).
inline std::string ParsedFault(const PvnScene& scene) {
    if (!scene.folders.empty()) return "folder lines in an import";
    if (scene.shapes.empty()) return "an accepted import without shapes";
    for (const PvnShape& r : scene.shapes) {
        const std::string_view name = ShapeName(scene, r);
        if (!IsSceneName(name) || name.size() + 1 > MAXTOKEN) return "a name the scene file cannot hold: " + std::string(name);
        if (r.folderline != -1) return "a shape filed below the root";
        if (!r.shape || !r.shape->sides.empty()) return "a shape without points or with its sides already set";
    }
    size_t begin = 0;
    int shape = 0;
    int next = 0;   // the next point of `shape` not used yet
    for (const PvnSide& side : scene.sides) {
        if (side.shape < shape || side.shape > shape + 1 || side.shape >= static_cast<int>(scene.shapes.size()))
            return "sides not grouped by shape in order";
        if (side.shape != shape) {
            if (next != scene.shapes[shape].shape->pointnumber()) return "a point no side of its shape uses";
            shape = side.shape;
            next = 0;
        }
        if (side.visibility != 3) return "a side not shown on both faces";
        const std::vector<int> corners(scene.corners.begin() + static_cast<std::ptrdiff_t>(begin),
                                       scene.corners.begin() + static_cast<std::ptrdiff_t>(side.cornerend));
        begin = side.cornerend;
        std::vector<int> distinct;
        for (size_t k = 0; k < corners.size(); k++) {
            const int c = corners[k];
            if (c < 0 || c > next || c >= scene.shapes[shape].shape->pointnumber()) return "a corner out of order or range";
            if (c == next) next++;
            if (c == corners[(k + 1) % corners.size()]) return "a corner right after itself";
            if (std::find(distinct.begin(), distinct.end(), c) == distinct.end()) distinct.push_back(c);
        }
        if (distinct.size() < 3) return "a side of fewer than three distinct corners";
    }
    if (begin != scene.corners.size()) return "corners after the last side";
    if (next != scene.shapes[shape].shape->pointnumber()) return "a point no side of its shape uses";
    if (shape + 1 != static_cast<int>(scene.shapes.size())) return "a shape without sides";
    return "";
}

// The import in its three stages, with every promise checked: ParsedFault, each completed
// shape's invariants (CheckShape), the installed scene writable (CanWriteScene), and the scene
// file's round trip of it. "" when all hold or the text is refused. Replaces the scene, tree
// and undo history.
inline std::string ImportFault(std::string_view text) {
    PvnScene scene;
    if (!ParseObj(text, scene)) return "";
    if (std::string fault = ParsedFault(scene); !fault.empty()) return fault;
    CompletePvnShapes(scene);
    for (const PvnShape& r : scene.shapes)
        if (std::string broken = CheckShape(*r.shape); !broken.empty()) return "a completed shape breaks: " + broken;
    InstallPvnScene(scene);
    if (!CanWriteScene()) return "the writer refuses an imported scene";
    const std::string written = ScenePvnText();
    PvnScene back;
    if (!ParsePvn(written, back)) return "the reader refuses the imported scene as written:\n" + written;
    return pvnroundtrip::Fault(written);
}

}  // namespace objchecks
