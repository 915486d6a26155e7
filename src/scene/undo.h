// The undo history: snapshots of the whole scene or of one shape, each with the camera in
// which the change began. Undo and redo first glide the camera back when the view has moved.
//
// Stored shapes are immutable and shared: a step stores, for every shape whose revision an
// earlier step still holds, that same copy, so a scene step costs memory only for the shapes
// that changed since, plus the tree. A restored shape gets its stored copy's revision back,
// so the next recording shares again.
//
// Steps: step r holds the state before the r-th recorded change. After the first undo from
// the top the history holds one more step than changes: the last one is a snapshot of the
// live state taken by that undo, so that redo can return to it. While something is undone
// the stored part of the live state equals step pindex, and steps pindex + 1 .. pnumber() - 1
// can be redone.
//
// Redo returns to exactly what the undo left. An undo from step p + 1 to step p restores step
// p over the live state; the redo back into step p + 1 must take that back, yet step p + 1
// stores only its own part. So the undo keeps with step p + 1 the live copy of what step p
// overwrites wherever step p + 1 does not cover it: the whole live scene (its shapes shared
// like any stored copy, and the tree) when step p is a scene step and step p + 1 a shape step;
// the live shape of step p when both are shape steps of different shapes. Nothing is kept when
// step p + 1 is a scene step or a shape step of the same shape. A redo into a step restores
// what was kept with it, then its own part, and drops the kept part.
//
// A step that cannot apply is refused in every build: a shape step whose index is outside
// the shape table it would be restored into (the kept scene's, when a redo restores one), or
// a kept shape whose index is outside the live table. A refused request changes nothing: no
// glide, no snapshot, no write; the history position stays.
#pragma once

#include <memory>
#include <vector>

#include "scene/records.h"
#include "scene/tree.h"

enum UndoKept { KEPT_NONE = 0, KEPT_SCENE = 1, KEPT_SHAPE = 2 };

struct UndoStep {
    int wholescene = 0;                                // 1 scene step, 0 shape step
    int number = 0;                                    // scene step: shape count; shape step: the shape's index
    std::vector<std::shared_ptr<const Shape>> pshapes; // scene step: every shape in order; shape step: one
    std::vector<TreeIter> trees;                       // scene step: every tree entry, root included
    Vec3 position;                                     // mainview.position
    Vec3 upvector;                                     // view up (0, 1, 0) in model space
    Vec3 depthvector;                                  // view depth (0, 0, 1), towards the viewer, in model space
    float scale = 1;                                   // mainview.scale

    // Kept for the redo into this step by the undo that left it (see the rule above).
    int kept = KEPT_NONE;
    int keptnumber = 0;                                    // KEPT_SHAPE: the kept shape's index
    std::vector<std::shared_ptr<const Shape>> keptshapes;  // KEPT_SCENE: every shape; KEPT_SHAPE: one
    std::vector<TreeIter> kepttrees;                       // KEPT_SCENE: every tree entry, root included

    int treenumber() const { return static_cast<int>(trees.size()); }
};

extern std::vector<UndoStep> puffer;   // oldest first
extern int pindex;                     // steps below pindex can be undone; pnumber() = at the top
inline int pnumber() { return static_cast<int>(puffer.size()); }

// Told whether undo is possible (pindex > 0) whenever that may have changed; the window
// connects the Undo button's sensitivity here. nullptr: no window.
extern void (*undosensitivity)(bool sensitive);

// Record a step before the change it guards: PushScene before adding or removing shapes,
// touching the tree or changing several shapes; PushShape(i) before a change confined to
// shape i (0 <= i < shapenumber()). A recording after an undo discards every step that could
// have been redone. Every shape in `shapes` must be finished with AddShape, ChangeShape or
// MarkShapeEdited: its revision names its content, and a stored copy of that revision is
// reused.
void PushScene();
void PushShape(int i);

// One undo request; needs pindex > 0, and is refused when step pindex - 1 cannot apply. From
// the top it first records the live state (a step of the same kind as the last one). When the
// view differs from the step's (position or scale at all, the up or depth axis by more than
// 0.01 in a component) it only starts a camera glide back to that view; otherwise it keeps
// for the redo what the rule above asks and restores the step: a shape step replaces its
// shape (which keeps its selected byte), a scene step replaces every shape (each selected and
// fading in, selected 80) and the tree, with names, kinds and shape indexes.
void PopUndo();

// One redo request; does nothing unless pindex + 1 < pnumber(), and is refused when step
// pindex + 1 cannot apply. When the view differs from that of step pindex (the one in which
// the change to redo began) it only starts a glide; otherwise it restores step pindex + 1 with
// what was kept for it and, when that is the live-state snapshot, releases it (the history is
// at the top again).
void PopRedo();

// Empties the history (a scene was started or opened).
void DelPuffer();

void Undo();   // PopUndo when pindex > 0, then a redraw request
void Redo();   // PopRedo, then a redraw request
