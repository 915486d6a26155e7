// One reset of every core global.
#include "app/reset.h"

#include "edit/active.h"
#include "edit/coloredit.h"
#include "edit/duplicate.h"
#include "edit/newshape.h"
#include "edit/rebuild.h"
#include "edit/transform.h"
#include "scene/datafiles.h"
#include "scene/recovery.h"
#include "scene/scene.h"
#include "scene/session.h"
#include "scene/tree.h"
#include "scene/undo.h"
#include "view/camera.h"
#include "view/grid.h"
#include "view/timer.h"
#include "view/view.h"

// Delegates to one reset function per module, run in a fixed order, and keeps no state of its own.
void ResetCoreGlobals() {
    ResetColorEdit();   // first: it points into the shapes
    ResetTransform();
    DelPuffer();
    ResetRebuild();
    ResetScene();
    ResetSession();
    ResetRecovery();
    ResetTree();
    ResetClipboard();
    // Empties the record tables without reading any shape, so it can run after ResetScene; its
    // DelNewPoints call also drops the placed points and zeroes newsign and duplicatesign.
    ResetActives();
    ResetNewShape();
    ResetDuplicate();
    ResetView();
    ResetCamera();
    ResetGrid();
    ResetTimer();
    ResetDataFiles();
}
