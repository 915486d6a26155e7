// One reset of every core global.
#include "app/reset.h"

#include "edit/active.h"
#include "scene/scene.h"
#include "scene/tree.h"
#include "scene/undo.h"
#include "view/camera.h"
#include "view/grid.h"
#include "view/timer.h"
#include "view/view.h"

// Hands the work to each module's own reset: history, scene and tree first, then the active
// records that index into the scene, then the view.
void ResetCoreGlobals() {
    DelPuffer();
    ResetScene();
    ResetTree();
    ResetClipboard();
    ResetActives();
    ResetView();
    ResetCamera();
    ResetGrid();
    ResetTimer();
}
