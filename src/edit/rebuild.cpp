// The rebuild chain after an edit of one shape or of the whole scene.
#include "edit/rebuild.h"

#include <cassert>

#include "edit/active.h"
#include "geometry/normals.h"
#include "geometry/triangulate.h"
#include "scene/scene.h"
#include "view/view.h"

void DeriveShape(Shape& shape, ShapeChange change) {
    if (change == CHANGE_COMPLETE) return;
    SetTrianglesOfShape(shape);
    if (change == CHANGE_TOPOLOGY) SetStripesOfShape(shape);
    SetNormalsOfShape(shape);
}

void RebuildShape(int i, ShapeChange change) {
    assert(i >= 0 && i < shapenumber() && "RebuildShape needs the index of a shape");
    DeriveShape(*shapes[i], change);
    ChangeShape(i);
    TransferOneShape(i);
    if (change == CHANGE_POINTS)
        ChangeActives();
    else
        SetActives();
    rdstate |= 1;
}

void RebuildScene(ShapeChange change) {
    if (change != CHANGE_COMPLETE) {
        for (int i = 0; i < shapenumber(); i++) {
            DeriveShape(*shapes[i], change);
            ChangeShape(i);
        }
    }
    TransferAllShape();
    SetActives();
    SearchActive();
    rdstate |= 1;
}
