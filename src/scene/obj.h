// The Wavefront OBJ import: a mesh from another program, or from the OBJ export, read into a new
// scene, in the three stages of the scene file's reader (ParseObj, CompletePvnShapes,
// InstallPvnScene).
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "scene/progress.h"
#include "scene/pvn.h"
#include "scene/scene.h"

// Whether the path names an OBJ file: it ends in ".obj", compared exactly (the case counts, as
// in the file dialog's filter "*.obj" and its suffixes).
bool IsObjPath(std::string_view path);

// What an import made, and what it left out.
struct ObjCounts {
    size_t shapes = 0;
    size_t sides = 0;
    size_t dropped = 0;   // faces of fewer than three distinct corners, left out
};

// "2 shapes of 12 sides; 1 face of fewer than three corners dropped" (singulars for 1).
std::string DescribeObjCounts(const ObjCounts& counts);

// The reading proper of an OBJ text into the records the scene file's reader gives, ready for
// CompletePvnShapes and InstallPvnScene. Returns false for a text it refuses; reports nothing
// and touches no global. The text is read line by line (a line feed ends a line; a carriage
// return before it, tabs and spaces are blanks; "#" starts a comment to the end of the line),
// each line a keyword and its arguments:
// - "v X Y Z": a vertex; further numbers on the line (a weight, a colour) must be numbers and
//   are not used. The export writes a point (x, y, z) as (10x, 10z, -10y), so the vertex
//   becomes the point (X/10, -Z/10, Y/10): an exported mesh comes back the same way up and the
//   same size. Numbers are read with a decimal point whatever the locale ("1.5", "-2e-3",
//   "+4"); one too small for a float reads as 0 with its sign.
// - "f C C C ...": a face, its corners in order, each "v", "v/vt", "v//vn" or "v/vt/vn" with v
//   counted from 1 over the vertices read so far, or from -1 back from the last of them; vt and
//   vn must be integers and are not used. Repeats of a corner right after itself, the last
//   corner as the first among them, count once; a face then left with fewer than three
//   distinct corners (a line "f 1 2" or "f 1 2 1" among them) is dropped and counted in
//   `counts->dropped`. A corner repeated elsewhere in the face stays, as a scene file's side
//   may hold one.
// - "o NAME" and "g NAME": the faces after the line, up to the next such line, belong to the
//   group of that name (the rest of the line, blanks around it left out); the faces before
//   the first such line, and those after one without a name, to the nameless group. A name
//   that comes again goes on with the group it named.
// - Every other line ("vt", "vn", "vp", "usemtl", "mtllib", "s", "l", "p", comments, blank
//   lines, keywords this reader does not know) is skipped. A line ending in "\" is not joined
//   to the next.
// Each group with at least one face kept becomes one shape, in the order of the groups' first
// kept faces, filed at the root under the group's name: each character
// a tree name cannot hold (IsSceneName: anything but a-z, A-Z, 0-9, '-' and ',') turned into
// "-" (a character of several UTF-8 bytes into one "-"), cut to MAXTOKEN - 1 characters so
// that its path "/name" fits the scene file, and "shape" for the nameless group or an empty
// name. A group whose faces were all dropped, or that has none, makes no shape. A shape's
// points are the vertices its faces use and no others, numbered in the order of first use
// (faces in file order, corners in face order); a vertex that several groups use is a point of
// each. A shape's sides are its faces in file order, with the look of a new shape (ColorBlock
// as declared, visibility 3: both faces). Nothing of the triangulation is made here: a face
// that is not flat is cut in its plane by CompletePvnShapes as a side of a scene file is.
// Refused, with `error` (when given) naming the line (from 1) and what was wrong there: a
// number that is not one as a whole, that is not finite or whose point lies beyond a float's
// range, a vertex of fewer than three coordinates, a corner that is not of the four forms or
// whose v is 0 or outside the vertices read so far, more than 2^31 - 2 vertices or corners in
// all, and a text with no face kept at all (line 0: nothing to import). With `progress`, the
// bytes read are its progress, checked every 65,536 lines, and a cancel stops the reading (a
// refusal of reason "Cancelled").
// Memory: the vertices (12 bytes each), the faces' corners (4 bytes each, twice) and 8 bytes
// per face while reading, then the records: per kept face a PvnSide (its look held once per
// face, as the scene file holds it) and per shape its points. Time linear in the text, but
// for a sort of the group lines by name.
bool ParseObj(std::string_view text, PvnScene& scene, ObjCounts* counts = nullptr, PvnError* error = nullptr,
              WorkProgress* progress = nullptr);

// ReadPvnFile for an OBJ file: the file read, ParseObj in place of ParsePvn (with
// load.droppedfaces), then CompletePvnShapes, with the same stages, progress and refusals.
void ReadObjFile(PvnLoad& load);

// Replaces the scene, tree and undo history with the shapes of the OBJ file as OpenPvn
// installs a scene file's (InstallPvnScene), as a new scene without a file (scenefile "" and
// no unsaved changes, as after New): a Save then asks for a file. Notes "Imported PATH: " and
// DescribeObjCounts (ReportStatus) and fills `counts` (when given). A file that cannot be read,
// or one ParseObj refuses, reports "Can't import the obj file!" with the reason as its detail
// (the system's message, or DescribePvnError's line and reason) and leaves the scene, the tree
// and the undo history as they were. Returns true on success. Runs on the calling thread.
bool ImportObj(const char* path, ObjCounts* counts = nullptr, RoundedCopies rounded = ROUNDED_COPIES_MADE);

// ImportObj of a text in memory, without the note.
bool ImportObjFromMemory(std::string_view text, ObjCounts* counts = nullptr);

// ImportObj with the reading and checking on a worker thread while wait(load) runs, as
// OpenPvnWatched opens a scene file: a cancelled import changes nothing and reports nothing.
bool ImportObjWatched(const char* path, const std::function<void(PvnLoad&)>& wait, ObjCounts* counts = nullptr,
                      RoundedCopies rounded = ROUNDED_COPIES_MADE);
