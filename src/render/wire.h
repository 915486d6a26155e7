// The wire of a shape (stripes, triangle edges, point markers), lines with an outline, and
// the marks of drawings in progress.
#pragma once

#include <vector>

#include "edit/active.h"
#include "render/batch.h"
#include "scene/records.h"
#include "view/view.h"

// One shape's stripes, edges and point markers from its unrounded view copy `wire`, shape
// `shape` of the tables (its records found with RecordOfElement), as they look with nothing
// under the pointer: stripes in (0, 0, 0, alpha), lifted 0.024; every edge at width 0.5 in
// (0.1, 0.1, 0.3, 1), lifted 0.012; a textured marker of size m on every point at depth
// z + 0.024, green, red on a sharp point, grey when not pickable (a record the tables do not
// hold for this shape counts as not pickable). What lies wholly beyond the box is left out.
// AddWire collects it (the wires of several shapes may be collected one after the other);
// DrawWire draws what was collected: all stripes, then all edges, then all markers, leaving
// texturing off and line width 1.0. TrimWire gives back scratch memory a frame did not need.
void AddWire(const ViewState& view, int shape, float m, float alpha, const DrawnShape& wire, const ViewBox& box);
void DrawWire();
void TrimWire();

// Over LineDraw's wire, the elements of these records of the shape (hover fades above 0):
// stripes in (g, g, g, alpha), g = GetCosRate(fade) (white under the pointer); point markers
// lighter by their fade, with corner brackets. Leaves texturing off and line width 1.0.
void LineHighlights(int shape, float m, float alpha, const DrawnShape& wire, const std::vector<const Active*>& records);

// A line of width w in (r, g, b, a), then a closed loop of width w / 4 in (1 - r, 1 - g, 1 - b,
// a2) around it, 5/8 of w pixels to either side. A line without length in x and y gets no
// outline. Leaves the line width at w / 4 (w when there is no outline).
void DuplaLineDraw(float x0, float y0, float z0, float x1, float y1, float z1, float w, float r, float g, float b,
                   float a, float a2);

// The new points of a drawing with their path and rubber band (not while the space bar is
// held), the centre points of a duplication, and the pointer marker while a drawing or a
// duplication is in progress and the pointer is not over a point; m the marker size. Brings
// rotated and rcenterpoints up to date first (TransferDrawingPoints). Leaves texturing off.
void DrawingOverlays(const ViewState& view, float m);
