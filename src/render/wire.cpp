// The wire of a shape, point markers with their brackets, and the marks of drawings in progress.
#include <GL/glew.h>

#include "render/wire.h"

#include <cmath>

#include "edit/active.h"
#include "render/batch.h"
#include "render/gl.h"
#include "view/grid.h"

namespace {

constexpr float stripelift = 0.024f;   // stripes and markers, towards the viewer
constexpr float edgelift = 0.012f;     // triangle edges of the wire
const Active norecord;                 // stands in for a record the tables do not hold

// Kept between frames only for their capacity.
VertexBatch stripebatch(7);   // x y z r g b a
VertexBatch edgebatch(3);     // x y z
VertexBatch markerbatch(9);   // x y z s t r g b a

// Marker colours by kind (RGB; c = 0.4 + 0.6 GetCosRate(fade)).
enum MarkerKind { MARKER_POINT, MARKER_SHARP, MARKER_CENTER };

// `fade` is the record's hover fade as this layer of the frame shows it.
void GetMarkerColor(MarkerKind kind, const Active& record, int fade, float rgb[3]) {
    if (!record.pickable) {
        rgb[0] = rgb[1] = rgb[2] = 0.4f;
        return;
    }
    const float c = fade > 0 ? 0.4f + 0.6f * GetCosRate(fade) : 0.4f;
    switch (kind) {
        case MARKER_POINT: rgb[0] = c, rgb[1] = 1, rgb[2] = c; break;
        case MARKER_SHARP: rgb[0] = 1, rgb[1] = c, rgb[2] = c; break;
        case MARKER_CENTER:
            rgb[0] = 1;
            rgb[1] = fade > 0 ? c / 2 + 0.5f : 0.5f;
            rgb[2] = fade > 0 ? c : 0;
            break;
    }
}

// The marker quad of size m at (x, y), at depth z + 0.024, into the batch.
void AddMarker(VertexBatch& batch, const Vec3& p, float m, const float rgb[3], float alpha) {
    const float h = m / 2, z = p.z + stripelift;
    const float corners[4][4] = {{p.x - h, p.y + h, 0, 0}, {p.x + h, p.y + h, 1, 0}, {p.x + h, p.y - h, 1, 1},
                                 {p.x - h, p.y - h, 0, 1}};
    float* v = batch.Extend(36);
    for (const auto& c : corners) {
        v[0] = c[0], v[1] = c[1], v[2] = z, v[3] = c[2], v[4] = c[3];
        v[5] = rgb[0], v[6] = rgb[1], v[7] = rgb[2], v[8] = alpha;
        v += 9;
    }
}

void DrawMarkers(VertexBatch& batch) {
    if (batch.Count() == 0) return;
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_FLOAT, 9 * sizeof(float), batch.data.data());
    glTexCoordPointer(2, GL_FLOAT, 9 * sizeof(float), batch.data.data() + 3);
    glColorPointer(4, GL_FLOAT, 9 * sizeof(float), batch.data.data() + 5);
    glDrawArrays(GL_QUADS, 0, batch.Count());
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    batch.Clear();
}

void TexturingOn() {
    glBindTexture(GL_TEXTURE_2D, textidpont);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_TEXTURE_2D);
}

// The four corner brackets around a marker of size m at p, at the quad's depth: with an
// outline (DuplaLineDraw, width 3, (1, 1, 1, g)) or as plain lines in the current colour.
void DrawBrackets(const Vec3& p, float m, bool outlined, float g) {
    const float z = p.z + stripelift, h = m / 2;
    const float ends[4][4] = {{p.x - m, p.y - m, p.x - h, p.y - h},
                              {p.x + m, p.y - m, p.x + h, p.y - h},
                              {p.x + m, p.y + m, p.x + h, p.y + h},
                              {p.x - m, p.y + m, p.x - h, p.y + h}};
    if (outlined) {
        for (const auto& e : ends) DuplaLineDraw(e[0], e[1], z, e[2], e[3], z, 3, 1, 1, 1, g, g);
        return;
    }
    glBegin(GL_LINES);
    for (const auto& e : ends) {
        glVertex3f(e[0], e[1], z);
        glVertex3f(e[2], e[3], z);
    }
    glEnd();
}

// A marker drawn on its own (the overlays), with brackets when its record's fade is above 0.
void DrawOneMarker(const Vec3& p, float m, const float rgb[3], float alpha, const Active& record, bool outlined) {
    AddMarker(markerbatch, p, m, rgb, alpha);
    DrawMarkers(markerbatch);
    if (record.fade > 0) {
        const float g = GetCosRate(record.fade);
        glDisable(GL_TEXTURE_2D);
        if (!outlined) {
            glLineWidth(3);
            glColor4f(g, g, g, g);
        }
        DrawBrackets(p, m, outlined, g);
        glLineWidth(1.0f);
        TexturingOn();
    }
}

// The record of an element, or the stand-in when the tables do not hold it.
const Active& RecordOr(const Active* record) { return record ? *record : norecord; }

}  // namespace

namespace {
// One stripe's segments into the batch in (g, g, g, alpha), lifted; those beyond the box left
// out when one is given.
void AddStripe(const DrawnShape& wire, int j, float g, float alpha, const ViewBox* box) {
    const std::vector<int>& points = wire.stripes[j].points;
    for (size_t k = 1; k < points.size(); k++) {
        const Vec3& a = wire.points[points[k - 1]];
        const Vec3& b = wire.points[points[k]];
        if (box && box->Beyond(a, b)) continue;
        float* v = stripebatch.Extend(14);
        for (const Vec3* p : {&a, &b}) {
            v[0] = p->x, v[1] = p->y, v[2] = p->z + stripelift;
            v[3] = g, v[4] = g, v[5] = g, v[6] = alpha;
            v += 7;
        }
    }
}

// Whether point i of the wire is sharp, walking `next` through vertexes in step with the
// points.
bool NextIsSharp(const DrawnShape& wire, int i, int& next) {
    const int sharps = wire.vertexnumber();
    const bool sharp = sharps != 0 && i == wire.vertexes[next];
    if (sharp) next = next + 1 < sharps ? next + 1 : 0;
    return sharp;
}

bool IsSharp(const DrawnShape& wire, int i) { return std::binary_search(wire.vertexes.begin(), wire.vertexes.end(), i); }
}  // namespace

void AddWire(const ViewState&, int shape, float m, float alpha, const DrawnShape& wire, const ViewBox& box) {
    // Stripes: black (white under the pointer: the highlights).
    for (int j = 0; j < wire.stripenumber(); j++) AddStripe(wire, j, 0, alpha, &box);

    // Triangle edges: thin, always opaque.
    for (const Edge& edge : wire.edges) {
        const Vec3& a = wire.points[edge.points[0]];
        const Vec3& b = wire.points[edge.points[1]];
        if (box.Beyond(a, b)) continue;
        float* v = edgebatch.Extend(6);
        v[0] = a.x, v[1] = a.y, v[2] = a.z + edgelift;
        v[3] = b.x, v[4] = b.y, v[5] = b.z + edgelift;
    }

    // Point markers: red on sharp points, grey when not pickable.
    int next = 0;
    for (int i = 0; i < wire.pointnumber(); i++) {
        const bool sharp = NextIsSharp(wire, i, next);
        const Vec3& p = wire.points[i];
        if (box.Beyond(p, p)) continue;
        const Active& record = RecordOr(RecordOfElement(ACTIVE_POINT, shape, i));
        float rgb[3];
        GetMarkerColor(sharp ? MARKER_SHARP : MARKER_POINT, record, 0, rgb);
        AddMarker(markerbatch, p, m, rgb, alpha);
    }
}

void DrawWire() {
    DrawColorBatch(stripebatch, GL_LINES);
    if (edgebatch.Count() > 0) {
        glLineWidth(0.5f);
        glColor4f(0.1f, 0.1f, 0.3f, 1.0f);
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(3, GL_FLOAT, 3 * sizeof(float), edgebatch.data.data());
        glDrawArrays(GL_LINES, 0, edgebatch.Count());
        glDisableClientState(GL_VERTEX_ARRAY);
        glLineWidth(1.0f);
        edgebatch.Clear();
    }
    if (markerbatch.Count() > 0) {
        TexturingOn();
        DrawMarkers(markerbatch);
        glDisable(GL_TEXTURE_2D);
    }
}

void TrimWire() {
    for (VertexBatch* batch : {&stripebatch, &edgebatch, &markerbatch}) batch->Trim();
}

void LineHighlights(int shape, float m, float alpha, const DrawnShape& wire, const std::vector<const Active*>& records) {
    for (const Active* record : records)
        if (record->kind == ACTIVE_STRIPE && record->index < wire.stripenumber())
            AddStripe(wire, record->index, GetCosRate(record->fade), alpha, nullptr);
    DrawColorBatch(stripebatch, GL_LINES);
    TexturingOn();
    for (const Active* record : records) {
        if (record->kind != ACTIVE_POINT || record->index >= wire.pointnumber()) continue;
        const Active* own = RecordOfElement(ACTIVE_POINT, shape, record->index);
        float rgb[3];
        GetMarkerColor(IsSharp(wire, record->index) ? MARKER_SHARP : MARKER_POINT, own ? *own : norecord, record->fade,
                       rgb);
        const Vec3& p = wire.points[record->index];
        AddMarker(markerbatch, p, m, rgb, alpha);
        DrawMarkers(markerbatch);
        glDisable(GL_TEXTURE_2D);
        DrawBrackets(p, m, true, GetCosRate(record->fade));
        glLineWidth(1.0f);
        TexturingOn();
    }
    glDisable(GL_TEXTURE_2D);
}

void DuplaLineDraw(float x0, float y0, float z0, float x1, float y1, float z1, float w, float r, float g, float b,
                   float a, float a2) {
    glColor4f(r, g, b, a);
    glLineWidth(w);
    glBegin(GL_LINES);
    glVertex3f(x0, y0, z0);
    glVertex3f(x1, y1, z1);
    glEnd();
    const float length = std::hypot(x1 - x0, y1 - y0);
    const int shorter = std::min(width, height);
    if (!(length > 0) || shorter <= 0) return;   // no direction for the outline
    const float k = 5 * w / (8 * length * static_cast<float>(shorter));
    const float ox = (y1 - y0) * k, oy = (x0 - x1) * k;
    glColor4f(1 - r, 1 - g, 1 - b, a2);
    glLineWidth(w / 4);
    glBegin(GL_LINE_LOOP);
    glVertex3f(x0 + ox, y0 + oy, z0);
    glVertex3f(x1 + ox, y1 + oy, z1);
    glVertex3f(x1 - ox, y1 - oy, z1);
    glVertex3f(x0 - ox, y0 - oy, z0);
    glEnd();
}

void DrawingOverlays(const ViewState& view, float m) {
    TransferDrawingPoints(view);

    // New points: the path so far, the rubber band to the pointer, their markers.
    if (newpointnumber() != 0) {
        const int n = newpointnumber();
        glColor4f(0, 0, 0.2f, 1);
        glBegin(GL_LINE_STRIP);
        for (const Vec3& p : rotated) glVertex3f(p.x, p.y, p.z);
        glEnd();
        if (!keyspace) {
            const Vec3 end = activepointer && activepointer->kind == ACTIVE_POINT ? ActivePosition(*activepointer)
                                                                                  : Vec3{gmouse.x, gmouse.y, 0};
            const Vec3& last = rotated.back();
            glColor4f(0.2f, 0.2f, 0.2f, 1);
            glBegin(GL_LINES);
            glVertex3f(last.x, last.y, last.z);
            glVertex3f(end.x, end.y, end.z);
            glEnd();
        }
        TexturingOn();
        for (int i = 0; i < n; i++) {
            const Active& record =
                RecordOr(RecordOfDrawingPoint(DRAWING_POINT, i));
            float rgb[3];
            GetMarkerColor(MARKER_POINT, record, record.fade, rgb);
            DrawOneMarker(rotated[i], m, rgb, 1, record, true);
        }
        glDisable(GL_TEXTURE_2D);
    }

    // Centre points of a duplication: orange markers, plain grey-white brackets.
    if (centernumber() != 0) {
        const int n = centernumber();
        TexturingOn();
        for (int i = 0; i < n; i++) {
            const Active& record =
                RecordOr(RecordOfDrawingPoint(DRAWING_CENTER, i));
            float rgb[3];
            GetMarkerColor(MARKER_CENTER, record, record.fade, rgb);
            DrawOneMarker(rcenterpoints[i], m, rgb, 1, record, false);
        }
        glDisable(GL_TEXTURE_2D);
    }

    // The pointer while drawing, unless it is over a point or the space bar is held.
    const bool overpoint = activepointer && activepointer->kind == ACTIVE_POINT;
    if ((newsign || duplicatesign) && !overpoint && !keyspace) {
        const float yellow[3] = {1, 1, 0.4f};
        TexturingOn();
        DrawOneMarker({gmouse.x, gmouse.y, 0}, m, yellow, 1, norecord, true);
        glDisable(GL_TEXTURE_2D);
    }
    markerbatch.Trim();
}
