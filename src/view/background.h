// The background cube and the small orientation cube: their wall tables and colours, and the
// per-frame turning of the background cube's walls that decides which of them can be picked.
#pragma once

#include "scene/records.h"

// The six walls of the background cube, four corners each before rotation: squares of half
// size 0.61 at distance 0.66 from the centre. Seen from the centre each runs
// counter-clockwise, so a wall faces the viewer (is drawn) when its projected corners do.
extern const Vec3 cubewalls[6][4];
extern const float cubecolors[6][3];   // RGB: 0, 1 grey; 2, 3 green; 4, 5 red

// The small orientation cube: the same walls at half size 0.025 (a closed cube), its colours,
// and its 12 edges as two corner indexes (corner 4 w + k is corner k of wall w) and the two
// walls that meet there.
extern const Vec3 smallcubewalls[6][4];
extern const float smallcubecolors[6][3];
struct CubeEdge {
    int corners[2];
    int walls[2];
};
extern const CubeEdge smallcubeedges[12];

// The 24 background-cube corners of the current frame in view space (wall w: 4 w .. 4 w + 3).
extern Vec3 cubepoints[24];

// Screen-facing measure of three projected corners:
// (p1.y - p2.y) p0.x + (p2.y - p0.y) p1.x + (p0.y - p1.y) p2.x. A background wall is drawn
// when it is above 0, a small-cube wall when it is below 0.
float FacingOfCorners(const Vec3& p0, const Vec3& p1, const Vec3& p2);

// The non-drawing half of the background cube of a frame, run by the renderer before it draws
// the walls (while the cube is shown at all): cubepoints = the corners turned by the view
// rotation and given full perspective (the divide of strength 15); every wall record of
// activebgcube gets kind ACTIVE_CUBE, index w, and pickable = (it faces the viewer); then the
// shapes' view copies are rebuilt and the pointer picked again (RebuildView), as
// SetPerspective would, with this frame's walls.
void SetCubeWalls();

// The wall records alone, for fade level `bgcube`: with the cube hidden (0) every wall is
// unpickable and cubepoints stays; otherwise cubepoints and pickable as in SetCubeWalls.
void PlaceCubeWalls(int bgcube);

// PlaceCubeWalls(mainview.bgcube) when a frame has placed the walls (some wall is pickable),
// nothing otherwise. RebuildView runs it first, so the pick after a camera change already
// sees the walls the next frame draws, and that frame's rebuilds have nothing new to pick.
void RefreshCubeWalls();

// The wall records of a frame in which the background cube has fade level `bgcube`: with the
// cube hidden (0) no wall is drawn and none can be picked; otherwise SetCubeWalls.
void SetCubeWallsOfFrame(int bgcube);
