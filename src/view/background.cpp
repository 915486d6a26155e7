// The background cube's tables and the per-frame turning of its walls.
#include "view/background.h"

#include "edit/active.h"
#include "view/view.h"

// Walls come in opposite pairs: 0 and 1 across z, 2 and 3 across y, 4 and 5 across x. The index w
// must mean the same wall in cubecolors, activebgcube and the cubefaces table of the camera code.
const Vec3 cubewalls[6][4] = {
    {{-0.61f, 0.61f, -0.66f}, {-0.61f, -0.61f, -0.66f}, {0.61f, -0.61f, -0.66f}, {0.61f, 0.61f, -0.66f}},
    {{0.61f, 0.61f, 0.66f}, {0.61f, -0.61f, 0.66f}, {-0.61f, -0.61f, 0.66f}, {-0.61f, 0.61f, 0.66f}},
    {{0.61f, -0.66f, 0.61f}, {0.61f, -0.66f, -0.61f}, {-0.61f, -0.66f, -0.61f}, {-0.61f, -0.66f, 0.61f}},
    {{-0.61f, 0.66f, 0.61f}, {-0.61f, 0.66f, -0.61f}, {0.61f, 0.66f, -0.61f}, {0.61f, 0.66f, 0.61f}},
    {{-0.66f, -0.61f, 0.61f}, {-0.66f, -0.61f, -0.61f}, {-0.66f, 0.61f, -0.61f}, {-0.66f, 0.61f, 0.61f}},
    {{0.66f, 0.61f, 0.61f}, {0.66f, 0.61f, -0.61f}, {0.66f, -0.61f, -0.61f}, {0.66f, -0.61f, 0.61f}},
};

const float cubecolors[6][3] = {
    {0.4f, 0.4f, 0.4f}, {0.4f, 0.4f, 0.4f}, {0.15f, 0.4f, 0.15f},
    {0.15f, 0.4f, 0.15f}, {0.4f, 0.15f, 0.15f}, {0.4f, 0.15f, 0.15f},
};

namespace {
constexpr float s = 0.025f;   // half size of the small cube
}  // namespace

const Vec3 smallcubewalls[6][4] = {
    {{-s, s, -s}, {-s, -s, -s}, {s, -s, -s}, {s, s, -s}},
    {{s, s, s}, {s, -s, s}, {-s, -s, s}, {-s, s, s}},
    {{s, -s, s}, {s, -s, -s}, {-s, -s, -s}, {-s, -s, s}},
    {{-s, s, s}, {-s, s, -s}, {s, s, -s}, {s, s, s}},
    {{-s, -s, s}, {-s, -s, -s}, {-s, s, -s}, {-s, s, s}},
    {{s, s, s}, {s, s, -s}, {s, -s, -s}, {s, -s, s}},
};

const float smallcubecolors[6][3] = {
    {0.8f, 0.8f, 0.8f}, {0.8f, 0.8f, 0.8f}, {0, 1, 0}, {0, 1, 0}, {1, 0, 0}, {1, 0, 0},
};

// The first edge joins corners 0 and 1 of wall 0, (-s, s, -s) and (-s, -s, -s); both have x = -s,
// so wall 4 is the other wall there.
const CubeEdge smallcubeedges[12] = {
    {{0, 1}, {0, 4}},   {{1, 2}, {0, 2}},   {{2, 3}, {0, 5}},   {{3, 0}, {0, 3}},
    {{4, 5}, {1, 5}},   {{5, 6}, {1, 2}},   {{6, 7}, {1, 4}},   {{7, 4}, {1, 3}},
    {{8, 9}, {2, 5}},   {{10, 11}, {2, 4}}, {{12, 13}, {3, 4}}, {{14, 15}, {3, 5}},
};

Vec3 cubepoints[24];

// Twice the signed area of the triangle in x and y; z plays no part. Wall 0 unrotated and
// undivided gives 1.4884, wall 1 gives -1.4884, and a wall seen edge on gives 0.
float FacingOfCorners(const Vec3& p0, const Vec3& p1, const Vec3& p2) {
    return (p1.y - p2.y) * p0.x + (p2.y - p0.y) * p1.x + (p0.y - p1.y) * p2.x;
}

void PlaceCubeWalls(int bgcube) {
    if (bgcube == 0) {
        for (Active& wall : activebgcube) wall.pickable = 0;
        return;
    }
    // Starts from the constant table each time, so rotations do not add up between frames.
    for (int w = 0; w < 6; w++)
        for (int k = 0; k < 4; k++) cubepoints[4 * w + k] = cubewalls[w][k];
    // Position and scale are left out: the cube turns with the view but neither moves nor zooms.
    Rotate(mainview, cubepoints, 24);
    // Strength 15 puts the eye at distance 1.5 whatever mainview.perspective is. At z = -0.66 the
    // factor is 1.5 / 2.16, so 0.61 shrinks to about 0.42. The facing test needs these divided
    // corners.
    PerspectiveDivide(cubepoints, 24, 15);
    for (int w = 0; w < 6; w++) {
        Active& wall = activebgcube[w];
        wall.kind = ACTIVE_CUBE;
        wall.shape = -1;
        wall.index = w;
        wall.pickable = FacingOfCorners(cubepoints[4 * w], cubepoints[4 * w + 1], cubepoints[4 * w + 2]) > 0 ? 1 : 0;
    }
}

void RefreshCubeWalls() {
    for (const Active& wall : activebgcube)
        if (wall.pickable) {
            // One call places all six walls, hence the return. If bgcube has reached 0 meanwhile,
            // it makes them unpickable instead.
            PlaceCubeWalls(mainview.bgcube);
            return;
        }
}

// Any level but 0 places the walls alike, so 1 will do. RebuildView then places them again with
// mainview.bgcube, so they stay pickable only while that is not 0.
void SetCubeWalls() {
    // The walls first, so that the pick after the rebuild sees this frame's walls.
    PlaceCubeWalls(1);
    RebuildView();
}

void SetCubeWallsOfFrame(int bgcube) {
    if (bgcube != 0) {
        SetCubeWalls();
        return;
    }
    PlaceCubeWalls(0);
}
