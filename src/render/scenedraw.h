// Drawing the shapes: far to near, lit surfaces side by side (ARB programs, or colours
// computed on the processor without them), smoothing lines along visible edges, the wire.
#pragma once

#include <vector>

#include "render/batch.h"
#include "render/litgl.h"
#include "scene/records.h"
#include "view/picture.h"   // GetTriangleColor
#include "view/view.h"

// Draws every shape with its wire, then the highlights and the overlays of drawings in
// progress. Works from the view copies with their shapes' topology (DetailCopy, ShownCopy),
// showtable and selected; the model-view matrix is the identity.
// For each shape whose showtable is not 0, far to near (GetDrawOrder): the wire underneath
// while showwire > showshape; the surfaces (opaque sides first, then the others) while
// showshape and the shape's fade are not 0; smoothing lines along the visible edges while
// antialiasingok; the wire on top of a selected shape while showwire and showshape are not 0.
// The wire of a shape whose fade in selected has reached 0 is not drawn either.
// Sides are lit by programs [0] and [1] when shaderok, else coloured per triangle.
// Triangles and lines are collected into vertex arrays and drawn with glDrawArrays; the
// picture is that of drawing them one by one in the order above. Triangles, lines and
// markers wholly beyond the view (GetViewBox) are left out: they would draw no pixel.
// GL state on return: programs, lights 0 and 1 and lighting disabled, line width 1.0,
// texturing off, no client arrays enabled. Nothing persists between calls but the capacity
// of the scratch arrays. Draws nothing while width or height is 0.
//
// The frame is drawn in two layers, so that a frame in which only the pointer's marks change
// draws those alone over a copy of the rest (render/gl.cpp):
// - SceneDrawBase: all of the above as nothing were under the pointer (every record's hover
//   fade taken as 0);
// - SceneDrawHighlights: over it, with the depth test passing equal depths, far to near, for
//   each shape the elements whose records fade (hoverlist): a stripe again in (g, g, g, alpha)
//   and a point's marker in its lighter colour with its brackets, for each wire the base drew
//   (underneath, then on top), and between them a side's hover outline (lifted triangle
//   loops in the side's colours moved towards grey); then DrawingOverlays.
// SceneDraw is the one after the other.
//
// Shapes apart on screen are drawn together, kind by kind (every wire underneath, every
// surface, every smoothing line, every wire on top), which gives the picture of drawing them
// one by one; `layered` false draws them one by one, for comparison.
void SceneDrawBase(const ViewState& view, bool layered = true);
void SceneDrawHighlights(const ViewState& view);
void SceneDraw(const ViewState& view);

// UseLitPrograms and SceneHighDraw (render/litgl.h) bind the lit-surface programs.

// [SECTION] The steps of SceneDraw, for its tests and the benchmark

// One entry per shape drawn this frame.
struct DrawEntry {
    int shape = 0;
};

// The shapes whose showtable is not 0, sorted by the z of shapest[i].center, farthest
// (smallest) first, by selection sort: for each position the first entry with the strictly
// smallest z among the rest is swapped in. Linear space; n log n in the n drawn shapes
// (quadratic only when some z is not a number).
std::vector<DrawEntry> GetDrawOrder();

// f = GetCosRate(showshape) x GetCosRate(selected[shape] & 15): the factor every alpha of
// the shape's sides is drawn with.
float GetFadeOfShape(const ViewState& view, int shape);

// A side is drawn in the first pass when its front light alpha plus its front shadow alpha
// exceeds 0.987654321.
bool IsOpaqueSide(const Side& side);

// Whether the face the triangle normal n shows (front for n.z > 0, back for n.z < 0) is
// drawn for a side of this visibility. A triangle seen edge-on (n.z 0) shows no face.
bool ShowsFace(int visibility, const Vec3& n);

// GetTriangleColor (view/picture.h) gives the colours computed on the processor.

// All eighteen floats of the colour block equal.
bool SameColors(const ColorBlock& a, const ColorBlock& b);

// Equal visibility and equal colour blocks: such neighbours get no smoothing line on a flat
// join, while sides that differ in anything they show (a front light alpha, say) do.
bool AlikeSides(const Side& a, const Side& b);

// The triangle whose colour the smoothing line along the edge of the drawn copy takes, or
// -1 when the edge gets no line (not a border, a join of sides that are not alike or a
// silhouette; or the chosen triangle's face is not shown). Choice, first rule that applies:
// the other triangle when one shows a face its side hides; the one of the more opaque front
// light; the nearer triangle by the depth probes either side of the edge's midpoint; the
// one with the greater normal z. Pre: the edge's triangles and sides are in range.
int GetLineTriangle(const DrawnShape& drawn, const Edge& edge);

// A smoothing line of the program path: the chosen side, the edge's two points, the corner
// normals the chosen triangle gives them and the chosen triangle.
struct EdgeLine {
    int side = 0;
    int points[2] = {0, 0};
    int normals[2] = {0, 0};
    int triangle = 0;
};

// The smoothing lines of the drawn copy, in edge order.
std::vector<EdgeLine> GetEdgeLines(const DrawnShape& drawn);

// Appends, in triangle order, every triangle of side `side` of the drawn copy whose face is
// shown, as three corners (x y z) with the colour computed on the processor (r g b a, the
// same for all three): a batch of stride 7.
// Triangles wholly beyond `box` (when given) are left out.
void SideDraw(const DrawnShape& drawn, int side, float f, VertexBatch& batch, const ViewBox* box = nullptr);
