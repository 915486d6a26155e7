// The picture of the view: its triangles collected from the shapes' rounded view copies (the
// large shapes rounded once more), sorted far to near, and the half-size preview over a
// checkerboard. What needs OpenGL (the display list, the jittered tile passes) is in
// render/picturegl.h; this part is plain data and runs without a display.
#pragma once

#include <vector>

#include "scene/records.h"

// The picture: 1280 x 1024 RGBA, rows top to bottom, made of 5 x 4 tiles of 256 x 256 pixels,
// each tile 0.25 x 0.25 view units, so the picture covers view x -0.625..0.625, y -0.5..0.5.
constexpr int PICTUREWIDTH = 1280, PICTUREHEIGHT = 1024;
constexpr int TILESIZE = 256, TILECOLUMNS = 5, TILEROWS = 4;
constexpr float TILEHALF = 0.125f;        // half extent of a tile in view units
constexpr float TILENEAR = -20000, TILEFAR = 20000;   // the widest depth range of the tiles
constexpr int PASSES = 4;                 // jittered passes per tile, each weighing 0.25
extern const float jitter[PASSES][2];     // view units, x and y

// The translation that brings tile (column, row) under the tile window: (2 - column) 0.25,
// (row - 1.5) 0.25; row 0 is the top.
void GetTileTranslation(int column, int row, float& x, float& y);

// One triangle of the picture, in view space: corners, corner normals, whether it faces the
// viewer (its normal has z > 0) and its side's colour block.
struct PictureTriangle {
    Vec3 points[3];
    Vec3 normals[3];
    unsigned char front = 0;
    ColorBlock colors;
};

// The renderer's state between steps (one step per timer tick in the window).
struct PictureWork {
    int state = 0;                        // 0..7
    std::vector<PictureTriangle> hszog;   // the triangles, kept ones first
    int trianglenumber = 0;               // capacity, then the number kept
    int tnumber = 0;                      // records filled; while tiling, the tile row
    int snumber = 0;                      // next shape to look at; while tiling, the tile column
    int tnstart = 0;                      // records after the small shapes
    std::vector<float> ztable;            // per record: z0 + z1 + z2
    std::vector<int> zindex;              // per record: its index, sorted with ztable
    float znear = TILENEAR, zfar = TILEFAR;   // the tiles' depth range (glOrtho's near and far)
    unsigned int gllist = 0;              // the display list of the sorted triangles
    int accum = 0;                        // pass within the tile, 0..3
    std::vector<unsigned char> imagebuffer;   // the picture, PICTUREWIDTH x PICTUREHEIGHT x 4
};
extern PictureWork picturework;

// Step 0 without the display list: every shown shape transferred (cisign must be set: no shape
// is culled), the picture allocated (transparent), the capacity counted (9 x the rounded copy's
// triangles for a shape with showtable 2, its triangles for showtable 1) and the small shapes'
// triangles collected from their rounded view copies.
void CollectSmallShapes(PictureWork& work);

// Step 1 once: the next shape with showtable 2 after work.snumber rounded once more from its
// rounded view copy and its triangles collected; false when there is none left.
bool CollectNextLargeShape(PictureWork& work);

// Appends the triangles of a shape side by side, in triangle order, to work.hszog: corners and
// corner normals of the drawn copy, facing from the corners' normal (GetNormalOfCorners z > 0),
// the side's colours. A triangle is left out (the capacity shrinks by one) where its side shows
// nothing (visibility 0), only the front (1) and it faces away, or only the back (2) and it
// faces the viewer.
void CollectTriangles(const DrawnShape& drawn, PictureWork& work);

// Step 2: the arrays cut to the kept triangles, ztable and zindex filled, and the tiles' depth
// range: the triangles' view depths with a margin of one unit either way, within -20000..20000.
// Nothing is cut by depth, and a depth buffer of 24 bits tells apart what one of 32 does (over
// the whole -20000..20000 it would not resolve 0.002 view units, and where a silhouette brings
// the front and back of a surface that close, which of them a pixel shows would depend on the
// buffer).
void PreparePictureKeys(PictureWork& work);

// Sorts keys ascending with values moved along: a merge sort that, for n < 4, swaps entries i
// and j (i < j) whenever keys[j] < keys[i]; otherwise sorts halves of n / 2 and n - n / 2 and
// merges them taking the left entry only when its key is strictly less (equal keys: the right
// run first). Returns at once when no picture is rendered (cisign 0), and gives up between
// merges when the rendering was cancelled meanwhile. O(n log n) time, n extra entries.
void SetTriangleSequence(float* keys, int* values, int n);

// The half-size preview of a picture: 640 x 512 RGB (stride 1920), each pixel the mean (integer
// division) of the 2 x 2 picture pixels under it composited over a checkerboard of 16 x 16
// squares (grey 100 where the square's column and row have the same parity, 116 elsewhere):
// channel = (mean x alpha + grey x (255 - alpha)) / 255.
std::vector<unsigned char> PreviewPixels(const std::vector<unsigned char>& picture);

// Frees everything of the renderer's state (the display list is the caller's to delete first).
void ReleasePictureWork(PictureWork& work);

// The colour a triangle of view-space normal n of the side gets without the lit-surface
// programs: t = 1 - a / pi for the front (n.z > 0), a / pi for the back, a the angle between
// (-1, 1, 1) and n; RGB = t light + (1 - t) shadow of that face, alpha the same mix times f.
void GetTriangleColor(const Side& side, const Vec3& n, float f, float rgba[4]);
