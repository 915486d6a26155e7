// Drawing vertex batches.
#include <GL/glew.h>

#include "render/batch.h"

#include <algorithm>

#include "view/view.h"

// The vertex and colour pointers lead straight into the batch's storage, so it is emptied only
// after glDrawArrays has read it.
void DrawColorBatch(VertexBatch& batch, unsigned int mode) {
    if (batch.Count() == 0) return;
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_FLOAT, 7 * sizeof(float), batch.data.data());
    glColorPointer(4, GL_FLOAT, 7 * sizeof(float), batch.data.data() + 3);
    glDrawArrays(mode, 0, batch.Count());
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    batch.Clear();
}

// The margin is divided by the shorter side: 6 pixels in an 800 by 600 area add 0.01 to x and y.
// The floor of 1 prevents division by zero.
ViewBox GetViewBox(float pixels) {
    ViewBox box;
    GetViewExtents(box.x, box.y);
    const float margin = pixels / static_cast<float>(std::max(1, std::min(width, height)));
    box.x += margin;
    box.y += margin;
    box.z = 2.1f;
    return box;
}
