// The Wavefront OBJ export of the selected shapes, in their rounded form as the view shows them.
#pragma once

#include <string>
#include <vector>

#include "scene/records.h"

// The OBJ text of these shapes, lines ended by a line feed: "#Created by Tolvane v1.0",
// "mtllib untitled.mtl", one "v x*10 z*10 y*(-10)" line per point of every shape in the order
// given, "usemtl (null)", "s off", then one "f a b c" line per triangle of every shape in the
// same order, its three point indexes plus the number of points of the shapes before it plus
// one (1-based indexes into the vertex lines). Numbers as "%f" and "%d" give them in the C
// locale (six decimals, a decimal point), whatever the process locale. Without shapes only
// the four fixed lines. Pre: every triangle's points lie below its shape's pointnumber().
std::string ObjText(const std::vector<DrawnShape>& shapes);

// Exports the shapes of GetSelectedShapes() (every shape when nothing is selected), in that
// order, as ObjText of their rounded view copies (RoundedCopy). Every shown shape is carried
// into view space first, inside the visible area or not and however small (TransferAllShape
// with cisign set); afterwards the view copies and picking are made again for the screen
// (RebuildView). A shape the transfer leaves out, one not shown (showtable[i] 0 after it,
// its view copy empty or from an earlier camera), gives no vertex and no face lines, and the
// offsets of the shapes after it do not count it. The file is written with WriteFileAtomically:
// on failure "Can't export the obj file!" goes to ReportError, nothing is left at `path` (an
// existing file stays as it was) and the result is false. The scene does not change.
bool ExportObj(const char* path);
