// Snapping the pointer to the grid of the view.
#include "view/grid.h"

#include <cmath>

#include "view/view.h"

Vec3 mouse;
Vec3 gmouse;

void ResetGrid() {
    mouse = {};
    gmouse = {};
}

float GridPower(float scale) {
    float lo = 1;
    // Bounded, so that a scale that is not a positive number cannot hold the loop.
    for (int k = 0; k < 300 && scale < lo; k++) lo = lo / 2;
    for (int k = 0; k < 300 && scale >= 2 * lo; k++) lo = lo * 2;
    return lo;
}

namespace {
// Rounds half away from zero.
float RoundAway(float u) { return std::trunc(u > 0 ? u + 0.5f : u - 0.5f); }
}  // namespace

void SetGradientMouse() {
    if (mainview.gradient == 0) {
        gmouse = mouse;
        return;
    }
    const float s = mainview.scale;
    const float step = 1 / (60 * GridPower(s));
    Vec3 p = mainview.position;
    Rotate(mainview, &p, 1);
    gmouse.x = (RoundAway((mouse.x / s + p.x) / step) * step - p.x) * s;
    gmouse.y = (RoundAway((mouse.y / s + p.y) / step) * step - p.y) * s;
    gmouse.z = mouse.z;
}
