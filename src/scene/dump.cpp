// Text dump of one shape's records, a diagnostic aid.
#include "scene/dump.h"

#include <charconv>
#include <string>

#include "scene/fileio.h"
#include "scene/scene.h"

namespace {
const char* const tildes = "\n~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~\n";
const char* const dashes = "\n--------------------------------------------------------------------\n";

void Int(std::string& out, int value) {
    char buffer[16];
    out.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

// "%f" with a decimal point, whatever the locale.
void Real(std::string& out, float value) {
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value),
                                      std::chars_format::fixed, 6);
    out.append(buffer, result.ptr);
}

// "%d, " for each value but the last, which is written "%d" followed by `end`.
void List(std::string& out, const std::vector<int>& values, const char* end) {
    for (size_t k = 0; k < values.size(); k++) {
        Int(out, values[k]);
        if (k + 1 < values.size()) out += ", ";
    }
    out += end;
}
}  // namespace

bool SaveShapeInTxt(int index, const char* path) {
    if (index < 0 || index >= shapenumber()) return true;
    const Shape& shape = *shapes[index];
    std::string out;
    out += "Pointnumber: ";
    Int(out, shape.pointnumber());
    out += "\n\n";
    for (int i = 0; i < shape.pointnumber(); i++) {
        Int(out, i);
        out += ": ";
        Real(out, shape.points[i].x);
        out += ", ";
        Real(out, shape.points[i].y);
        out += ", ";
        Real(out, shape.points[i].z);
        out += '\n';
    }
    out += tildes;
    if (shape.vertexnumber() != 0) {
        out += "Vertexnumber: ";
        Int(out, shape.vertexnumber());
        out += "\n\nVertexes: ";
        List(out, shape.vertexes, "\n");
        out += tildes;
    }
    out += "Trianglenumber: ";
    Int(out, shape.trianglenumber());
    out += "\n\n";
    for (int t = 0; t < shape.trianglenumber(); t++) {
        const Triangle& tr = shape.triangles[t];
        Int(out, t);
        out += ": ";
        List(out, {tr.points[0], tr.points[1], tr.points[2]}, "\n");
    }
    out += tildes;
    out += "Stripenumber: ";
    Int(out, shape.stripenumber());
    out += '\n';
    out += dashes;
    for (int s = 0; s < shape.stripenumber(); s++) {
        Int(out, s);
        out += ": Pointnumber: ";
        Int(out, shape.stripes[s].pointnumber());
        out += "\nPoints: ";
        List(out, shape.stripes[s].points, "\n");
        out += dashes;
    }
    out += tildes;
    out += "Sidenumber: ";
    Int(out, shape.sidenumber());
    out += '\n';
    out += dashes;
    for (int s = 0; s < shape.sidenumber(); s++) {
        const Side& side = shape.sides[s];
        Int(out, s);
        out += ": Pointnumber: ";
        Int(out, side.pointnumber());
        out += "\nPoints: ";
        List(out, side.points, "\n\n");
        Int(out, s);
        out += ": Trianglenumber: ";
        Int(out, side.trianglenumber());
        out += "\nTriangles: ";
        List(out, side.triangles, "\n");
        out += dashes;
    }
    return WriteFileAtomically(path, out);
}
