// Text dump of one shape's records, a diagnostic aid.
#include "scene/dump.h"

#include <string>

#include "scene/fileio.h"
#include "scene/scene.h"
#include "scene/textnumbers.h"

namespace {
// Builds the whole report in one string and writes it with a single call at the end, so the shape
// is read completely before the file is touched. The sections follow a fixed order, with tildes
// closing those before the sides and dashes framing the stripe and side records. Records are
// labelled with their position in the shape's own arrays, counted from 0.
const char* const tildes = "\n~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~\n";
const char* const dashes = "\n--------------------------------------------------------------------\n";

// "%d, " for each value but the last, which is written "%d" followed by `end`.
void List(std::string& out, const std::vector<int>& values, const char* end) {
    for (size_t k = 0; k < values.size(); k++) {
        AppendInt(out, values[k]);
        if (k + 1 < values.size()) out += ", ";
    }
    // An empty list still gets `end`, so its line is closed; {4, 7, 9} with "\n" gives "4, 7, 9"
    // and a newline.
    out += end;
}
}  // namespace

bool SaveShapeInTxt(int index, const char* path) {
    // True here does not mean that a file was written: with three shapes, -1 and 3 both return
    // before `path` is used.
    if (index < 0 || index >= shapenumber()) return true;
    const Shape& shape = *shapes[index];
    std::string out;
    out += "Pointnumber: ";
    AppendInt(out, shape.pointnumber());
    out += "\n\n";
    for (int i = 0; i < shape.pointnumber(); i++) {
        AppendInt(out, i);
        out += ": ";
        AppendFixed(out, shape.points[i].x);
        out += ", ";
        AppendFixed(out, shape.points[i].y);
        out += ", ";
        AppendFixed(out, shape.points[i].z);
        out += '\n';
    }
    out += tildes;
    // The closing tildes belong to this optional section, so leaving it out does not put two
    // rulers in a row.
    if (shape.vertexnumber() != 0) {
        out += "Vertexnumber: ";
        AppendInt(out, shape.vertexnumber());
        out += "\n\nVertexes: ";
        List(out, shape.vertexes, "\n");
        out += tildes;
    }
    out += "Trianglenumber: ";
    AppendInt(out, shape.trianglenumber());
    out += "\n\n";
    for (int t = 0; t < shape.trianglenumber(); t++) {
        const Triangle& tr = shape.triangles[t];
        AppendInt(out, t);
        out += ": ";
        // List takes a vector, so the fixed array of corners is copied into a temporary one.
        List(out, {tr.points[0], tr.points[1], tr.points[2]}, "\n");
    }
    out += tildes;
    out += "Stripenumber: ";
    AppendInt(out, shape.stripenumber());
    out += '\n';
    // This ruler opens the list and each stripe adds one below itself: two stripes give three
    // rulers, none gives one.
    out += dashes;
    for (int s = 0; s < shape.stripenumber(); s++) {
        AppendInt(out, s);
        out += ": Pointnumber: ";
        AppendInt(out, shape.stripes[s].pointnumber());
        out += "\nPoints: ";
        List(out, shape.stripes[s].points, "\n");
        out += dashes;
    }
    out += tildes;
    out += "Sidenumber: ";
    AppendInt(out, shape.sidenumber());
    out += '\n';
    out += dashes;
    for (int s = 0; s < shape.sidenumber(); s++) {
        const Side& side = shape.sides[s];
        AppendInt(out, s);
        out += ": Pointnumber: ";
        AppendInt(out, side.pointnumber());
        out += "\nPoints: ";
        List(out, side.points, "\n\n");
        // The side's index is repeated because its triangles form a second block, set off by the
        // blank line above.
        AppendInt(out, s);
        out += ": Trianglenumber: ";
        AppendInt(out, side.trianglenumber());
        out += "\nTriangles: ";
        List(out, side.triangles, "\n");
        out += dashes;
    }
    return WriteFileAtomically(path, out);
}
