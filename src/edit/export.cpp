// The Wavefront OBJ export of the selected shapes.
#include "edit/export.h"

#include <charconv>

#include "scene/fileio.h"
#include "scene/report.h"
#include "scene/scene.h"
#include "scene/textnumbers.h"
#include "scene/tree.h"
#include "view/view.h"

namespace {
// "%d" of a face index: the running offset may pass an int in a scene of many large shapes.
void AppendIndex(std::string& out, long long value) {
    char buffer[24];
    out.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}
}  // namespace

std::string ObjText(const std::vector<DrawnShape>& shapes) {
    size_t points = 0, triangles = 0;
    for (const DrawnShape& s : shapes) {
        points += static_cast<size_t>(s.pointnumber());
        triangles += static_cast<size_t>(s.trianglenumber());
    }
    std::string out;
    out.reserve(64 + points * 40 + triangles * 24);
    out += "#Created by Tolvane v1.0\nmtllib untitled.mtl\n";
    for (const DrawnShape& s : shapes)
        for (const Vec3& p : s.points) {
            out += "v ";
            AppendFixed(out, p.x * 10);
            out += ' ';
            AppendFixed(out, p.z * 10);
            out += ' ';
            AppendFixed(out, p.y * -10);
            out += '\n';
        }
    out += "usemtl (null)\ns off\n";
    long long offset = 1;
    for (const DrawnShape& s : shapes) {
        for (const Triangle& t : s.triangles) {
            out += 'f';
            for (int c = 0; c < 3; c++) {
                out += ' ';
                AppendIndex(out, offset + t.points[c]);
            }
            out += '\n';
        }
        offset += s.pointnumber();
    }
    return out;
}

bool ExportObj(const char* path) {
    cisign = 1;
    TransferAllShape();
    cisign = 0;
    std::vector<DrawnShape> exported;
    for (const int i : GetSelectedShapes())
        if (i >= 0 && i < shapenumber() && showtable[i] != 0 && ViewCopyFits(*round1[i], *round1t[i]))
            exported.push_back(RoundedCopy(i));
    const std::string text = ObjText(exported);
    // The transfer above admitted shapes the screen leaves out; the next frame would put the
    // copies back too, but not before a pick reads them.
    RebuildView();
    std::string reason;
    if (WriteFileAtomically(path, text, &reason)) return true;
    ReportError("Can't export the obj file!", reason.c_str());
    return false;
}
