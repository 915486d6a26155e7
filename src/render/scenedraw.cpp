// Drawing the shapes far to near: lit surfaces, smoothing lines, the wire.
//
// [SECTION] Constants and scratch
// [SECTION] Order, fades and colours
// [SECTION] Smoothing lines
// [SECTION] Processor path
// [SECTION] Program path
// [SECTION] SceneDraw
#include <GL/glew.h>

#include "render/scenedraw.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "edit/active.h"
#include "geometry/near2d.h"
#include "geometry/vector.h"
#include "render/gl.h"
#include "render/wire.h"
#include "scene/scene.h"

namespace {

// [SECTION] Constants and scratch

constexpr float opaquealpha = 0.987654321f;   // front light + shadow alpha above this: drawn first
constexpr float linelift = 0.012f;            // smoothing lines and outlines, towards the viewer
constexpr float alphatolerance = 0.00001f;    // comparing the front light alphas of two sides
constexpr float probefraction = 1.0f / 1000;  // depth probe offset per edge length

// Kept between frames only for their capacity: a million triangles need 72 MB of vertices,
// which would otherwise be fresh (zeroed) memory every frame.
VertexBatch trianglebatch(6);   // program path: x y z nx ny nz
VertexBatch linebatch(6);
VertexBatch colorbatch(7);      // processor path: x y z r g b a
VertexBatch colorlinebatch(7);
VertexBatch pendingback(6);     // back faces of a run of opaque sides, drawn after its fronts

}  // namespace

// [SECTION] Order, fades and colours

namespace {
// The selection sort itself, for depths that are not all numbers (the tournament below relies
// on an ordering that NaN does not give).
void SelectionSort(std::vector<DrawEntry>& order, const std::vector<float>& z) {
    const int n = static_cast<int>(order.size());
    std::vector<float> depth = z;
    for (int p = 0; p < n; p++) {
        int best = p;
        for (int q = p + 1; q < n; q++)
            if (depth[q] < depth[best]) best = q;
        std::swap(order[p], order[best]);
        std::swap(depth[p], depth[best]);
    }
}
}  // namespace

std::vector<DrawEntry> GetDrawOrder() {
    std::vector<DrawEntry> order;
    std::vector<float> z;
    order.reserve(shapenumber());
    z.reserve(shapenumber());
    bool numbers = true;
    for (int i = 0; i < shapenumber(); i++) {
        if (showtable[i] == 0) continue;
        order.push_back(DrawEntry{i});
        z.push_back(shapest[i]->center.z);
        numbers = numbers && !std::isnan(z.back());
    }
    if (!numbers) {
        SelectionSort(order, z);
        return order;
    }
    // The same order as the selection sort (each position takes the first entry of the rest
    // with the strictly smallest z, by a swap), in n log n: a tournament tree over the
    // positions names the first smallest of the rest; a swap changes two leaves. A node holds
    // the key of its winner, the depth in order-preserving bits above the position, so that a
    // match is one comparison of two integers (+0 and -0 tie, as they do for the sort).
    const int n = static_cast<int>(order.size());
    int size = 1;
    while (size < n) size *= 2;
    const auto key = [](float depth, int position) {
        const uint32_t bits = std::bit_cast<uint32_t>(depth + 0.0f);
        const uint32_t ordered = (bits & 0x80000000u) ? ~bits : (bits | 0x80000000u);
        return (static_cast<uint64_t>(ordered) << 32) | static_cast<uint32_t>(position);
    };
    constexpr uint64_t none = ~uint64_t{0};
    std::vector<uint64_t> tree(2 * static_cast<size_t>(size), none);
    for (int p = 0; p < n; p++) tree[size + p] = key(z[p], p);
    for (int node = size - 1; node >= 1; node--) tree[node] = std::min(tree[2 * node], tree[2 * node + 1]);
    const auto update = [&](int position, uint64_t value) {
        int node = size + position;
        tree[node] = value;
        for (node /= 2; node >= 1; node /= 2) tree[node] = std::min(tree[2 * node], tree[2 * node + 1]);
    };
    for (int p = 0; p < n; p++) {
        const int best = static_cast<int>(tree[1] & 0xFFFFFFFFu);
        std::swap(order[p], order[best]);
        std::swap(z[p], z[best]);
        update(p, none);
        if (best != p) update(best, key(z[best], best));
    }
    return order;
}

float GetFadeOfShape(const ViewState& view, int shape) {
    return GetCosRate(view.showshape) * GetCosRate(selected[shape] & 15);
}

bool IsOpaqueSide(const Side& side) { return side.colors.frontlight[3] + side.colors.frontshadow[3] > opaquealpha; }

bool ShowsFace(int visibility, const Vec3& n) {
    return (n.z > 0 && (visibility & 1) != 0) || (n.z < 0 && (visibility & 2) != 0);
}

bool SameColors(const ColorBlock& a, const ColorBlock& b) {
    return std::equal(a.frontlight, a.frontlight + 4, b.frontlight) &&
           std::equal(a.frontshadow, a.frontshadow + 4, b.frontshadow) && a.frontacuity == b.frontacuity &&
           std::equal(a.backlight, a.backlight + 4, b.backlight) &&
           std::equal(a.backshadow, a.backshadow + 4, b.backshadow) && a.backacuity == b.backacuity;
}

// Sampling one component of each colour (front shadow red, front light green, back light
// blue, back shadow alpha) and the acuities would call sides alike that differ, say, in their
// front light alpha, and a flat join between a clear and a frosted side would get no line.
bool AlikeSides(const Side& a, const Side& b) { return a.visibility == b.visibility && SameColors(a.colors, b.colors); }

// [SECTION] Smoothing lines

namespace {

// A side hides the face its triangle shows: visibility 1 seen from behind, 2 from the front,
// or 0.
bool HidesFace(int visibility, float nz) { return (visibility == 1 && nz < 0) || (visibility == 2 && nz > 0) || visibility == 0; }

// Rule 4 of the choice: probes either side of the edge's midpoint that lie in both
// triangles pick the nearer one; a later probe overrides an earlier. -1 when no probe does.
int ProbeNearerTriangle(const DrawnShape& drawn, const Edge& edge) {
    const Vec3& p0 = drawn.points[edge.points[0]];
    const Vec3& p1 = drawn.points[edge.points[1]];
    const float mx = (p0.x + p1.x) / 2, my = (p0.y + p1.y) / 2;
    const float delta = GetDistanceOfTwoPoints(p0, p1) * probefraction;
    const float dx = p1.x - p0.x, dy = p1.y - p0.y;
    Vec3 probes[2];
    if (dx * dx > dy * dy) probes[0] = {mx, my + delta, 0}, probes[1] = {mx, my - delta, 0};
    else probes[0] = {mx + delta, my, 0}, probes[1] = {mx - delta, my, 0};
    const Triangle& ta = drawn.triangles[edge.triangles[0]];
    const Triangle& tb = drawn.triangles[edge.triangles[1]];
    int chosen = -1;
    for (const Vec3& probe : probes) {
        Vec3 a = probe, b = probe;
        if (InTheTriangle2dSetZ(a, drawn.points[ta.points[0]], drawn.points[ta.points[1]], drawn.points[ta.points[2]]) &&
            InTheTriangle2dSetZ(b, drawn.points[tb.points[0]], drawn.points[tb.points[1]], drawn.points[tb.points[2]]))
            chosen = b.z < a.z ? edge.triangles[0] : edge.triangles[1];
    }
    return chosen;
}

// The side of the edge's triangle t (the first's when both are t).
int SideOfEdgeTriangle(const Edge& edge, int t) { return t == edge.triangles[0] ? edge.sides[0] : edge.sides[1]; }

// Sides in one run of consecutive alike sides share a number, so that most joins are told
// alike by one comparison.
std::vector<int> GetSideRuns(const DrawnShape& drawn) {
    std::vector<int> runs(drawn.sides.size());
    for (size_t s = 0; s < runs.size(); s++)
        runs[s] = s > 0 && AlikeSides(drawn.sides[s], drawn.sides[s - 1]) ? runs[s - 1] : static_cast<int>(s);
    return runs;
}

// GetLineTriangle with alike(side a, side b) telling whether two sides are alike.
template <typename Alike>
int ChooseLineTriangle(const DrawnShape& drawn, const Edge& edge, Alike alike) {
    const int ta = edge.triangles[0], tb = edge.triangles[1];
    const float na = drawn.trianglenormals[ta].z, nb = drawn.trianglenormals[tb].z;
    // A border, a silhouette, or a join of sides that are not alike.
    const bool silhouette = (na < 0 && nb > 0) || (na > 0 && nb < 0);
    if (ta != tb && !silhouette && (edge.sides[0] == edge.sides[1] || alike(edge.sides[0], edge.sides[1]))) return -1;
    const Side& sa = drawn.sides[edge.sides[0]];
    const Side& sb = drawn.sides[edge.sides[1]];
    int chosen;
    if (HidesFace(sa.visibility, na)) chosen = tb;
    else if (HidesFace(sb.visibility, nb)) chosen = ta;
    else if (sb.colors.frontlight[3] < sa.colors.frontlight[3] - alphatolerance) chosen = ta;
    else if (sa.colors.frontlight[3] < sb.colors.frontlight[3] - alphatolerance) chosen = tb;
    else {
        chosen = ProbeNearerTriangle(drawn, edge);
        if (chosen < 0) chosen = nb < na ? ta : tb;
    }
    const Side& side = drawn.sides[SideOfEdgeTriangle(edge, chosen)];
    if (side.visibility != 3 && !ShowsFace(side.visibility, drawn.trianglenormals[chosen])) return -1;
    return chosen;
}

// Calls line(edge, chosen triangle) for every edge of the drawn copy that gets a smoothing
// line, in edge order.
template <typename Line>
void ForEachSmoothingLine(const DrawnShape& drawn, Line line) {
    const std::vector<int> runs = GetSideRuns(drawn);
    const auto alike = [&](int a, int b) { return runs[a] == runs[b] || AlikeSides(drawn.sides[a], drawn.sides[b]); };
    for (const Edge& edge : drawn.edges) {
        const int t = ChooseLineTriangle(drawn, edge, alike);
        if (t >= 0) line(edge, t);
    }
}

}  // namespace

int GetLineTriangle(const DrawnShape& drawn, const Edge& edge) {
    return ChooseLineTriangle(drawn, edge,
                              [&](int a, int b) { return AlikeSides(drawn.sides[a], drawn.sides[b]); });
}

std::vector<EdgeLine> GetEdgeLines(const DrawnShape& drawn) {
    std::vector<EdgeLine> lines;
    ForEachSmoothingLine(drawn, [&](const Edge& edge, int t) {
        EdgeLine line;
        line.side = SideOfEdgeTriangle(edge, t);
        line.triangle = t;
        const Triangle& triangle = drawn.triangles[t];
        for (int e = 0; e < 2; e++) {
            line.points[e] = edge.points[e];
            line.normals[e] = triangle.normals[0];
            for (int c = 0; c < 3; c++)
                if (triangle.points[c] == edge.points[e]) {
                    line.normals[e] = triangle.normals[c];
                    break;
                }
        }
        lines.push_back(line);
    });
    return lines;
}

// [SECTION] Processor path

void SideDraw(const DrawnShape& drawn, int side, float f, VertexBatch& batch) {
    const Side& s = drawn.sides[side];
    for (int t : s.triangles) {
        const Vec3& n = drawn.trianglenormals[t];
        if (!ShowsFace(s.visibility, n)) continue;
        float rgba[4];
        GetTriangleColor(s, n, f, rgba);
        float* v = batch.Extend(21);
        for (int c = 0; c < 3; c++, v += 7) {
            const Vec3& p = drawn.points[drawn.triangles[t].points[c]];
            v[0] = p.x, v[1] = p.y, v[2] = p.z;
            v[3] = rgba[0], v[4] = rgba[1], v[5] = rgba[2], v[6] = rgba[3];
        }
    }
}

namespace {

// The surfaces of one shape without programs: one triangle batch, opaque sides first; then
// the smoothing lines in the colour of their chosen triangle.
void DrawShapeFlat(const DrawnShape& drawn, float f) {
    for (int pass = 0; pass < 2; pass++)
        for (int s = 0; s < drawn.sidenumber(); s++)
            if (IsOpaqueSide(drawn.sides[s]) == (pass == 0)) SideDraw(drawn, s, f, colorbatch);
    DrawColorBatch(colorbatch, GL_TRIANGLES);
    if (!antialiasingok) return;
    ForEachSmoothingLine(drawn, [&](const Edge& edge, int t) {
        float rgba[4];
        GetTriangleColor(drawn.sides[SideOfEdgeTriangle(edge, t)], drawn.trianglenormals[t], f, rgba);
        float* v = colorlinebatch.Extend(14);
        for (int e = 0; e < 2; e++, v += 7) {
            const Vec3& p = drawn.points[edge.points[e]];
            v[0] = p.x, v[1] = p.y, v[2] = p.z + linelift;
            v[3] = rgba[0], v[4] = rgba[1], v[5] = rgba[2], v[6] = rgba[3];
        }
    });
    DrawColorBatch(colorlinebatch, GL_LINES);
}

// [SECTION] Program path
//
// Each side sets the light parameters the programs read and draws its front triangles with
// face sign +1, then its back triangles with -1. Drawn one by one that is two parameter
// changes and two tiny draws per side; here the vertices of consecutive draws with equal
// parameters are one glDrawArrays, which gives the same picture in the same order. Two more
// steps keep long runs of equal sides in one or two draws:
// - a back face whose colours and acuity equal the front's is drawn as a front face with the
//   normal reversed (the program reverses it for -1 and then reads the front's parameters
//   instead of the back's, which are equal), so front and back faces of such sides stay in
//   one draw in their order;
// - in a run of equal sides that are fully opaque (every alpha 1 after the fade), the back
//   faces are drawn after all the front faces: without blending the depth test alone decides
//   what is seen, so the order does not change the picture.

// The light parameters of one draw: the side's colours, the fade factor and the face sign.
struct LitKey {
    const ColorBlock* colors = nullptr;
    float f = 1;
    float sign = 1;
};

bool SameKey(const LitKey& a, const LitKey& b) {
    return a.f == b.f && a.sign == b.sign && (a.colors == b.colors || SameColors(*a.colors, *b.colors));
}

// The back face looks exactly like the front face.
bool SameFaces(const ColorBlock& c) {
    return std::equal(c.frontlight, c.frontlight + 4, c.backlight) &&
           std::equal(c.frontshadow, c.frontshadow + 4, c.backshadow) && c.frontacuity == c.backacuity;
}

bool FullyOpaque(const ColorBlock& c, float f) {
    return c.frontlight[3] * f >= 1 && c.frontshadow[3] * f >= 1 && c.backlight[3] * f >= 1 && c.backshadow[3] * f >= 1;
}

// Light 0 diffuse and specular: front light and shadow; light 1: back light and shadow;
// alphas times f; RGB moved towards grey by h (the hover outline); light 0 ambient: front
// acuity, back acuity, face sign.
void SetSideLights(const ColorBlock& c, float f, float sign, float h = 0) {
    auto set = [&](GLenum light, GLenum which, const float* rgba) {
        const float v[4] = {rgba[0] + h * (0.5f - rgba[0]), rgba[1] + h * (0.5f - rgba[1]), rgba[2] + h * (0.5f - rgba[2]),
                            rgba[3] * f};
        glLightfv(light, which, v);
    };
    set(GL_LIGHT0, GL_DIFFUSE, c.frontlight);
    set(GL_LIGHT0, GL_SPECULAR, c.frontshadow);
    set(GL_LIGHT1, GL_DIFFUSE, c.backlight);
    set(GL_LIGHT1, GL_SPECULAR, c.backshadow);
    const float ambient[4] = {c.frontacuity, c.backacuity, sign, 1};
    glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
}

struct LitDraw {
    LitKey key;
    int first = 0;
    int count = 0;
};

// Vertices (x y z nx ny nz) and the draws over them, for one primitive kind.
struct LitBatcher {
    GLenum mode;
    bool reorder;                 // may move an opaque run's back faces after its fronts
    VertexBatch& batch;
    std::vector<LitDraw> draws;
    LitKey pendingkey;            // the back faces held in pendingback
    bool pending = false;
};

// The vertices from `first` to the end are one draw with these parameters.
void AddDraw(LitBatcher& b, const LitKey& key, int first) {
    const int count = b.batch.Count() - first;
    if (count == 0) return;
    if (!b.draws.empty()) {
        LitDraw& last = b.draws.back();
        if (last.first + last.count == first && SameKey(last.key, key)) {
            last.count += count;
            return;
        }
    }
    b.draws.push_back({key, first, count});
}

void FlushPending(LitBatcher& b) {
    if (!b.pending) return;
    const int first = b.batch.Count();
    std::copy(pendingback.data.data(), pendingback.data.data() + pendingback.used, b.batch.Extend(pendingback.used));
    AddDraw(b, b.pendingkey, first);
    pendingback.Clear();
    b.pending = false;
}

// Draws everything collected so far.
void DrawLit(LitBatcher& b) {
    FlushPending(b);
    if (!b.draws.empty()) {
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_NORMAL_ARRAY);
        glVertexPointer(3, GL_FLOAT, 6 * sizeof(float), b.batch.data.data());
        glNormalPointer(GL_FLOAT, 6 * sizeof(float), b.batch.data.data() + 3);
        for (const LitDraw& d : b.draws) {
            SetSideLights(*d.key.colors, d.key.f, d.key.sign);
            glDrawArrays(b.mode, d.first, d.count);
        }
        glDisableClientState(GL_NORMAL_ARRAY);
        glDisableClientState(GL_VERTEX_ARRAY);
    }
    b.draws.clear();
    b.batch.Clear();
}

inline void PutLitVertex(float* v, const Vec3& p, float lift, const Vec3& n, float sign) {
    v[0] = p.x, v[1] = p.y, v[2] = p.z + lift;
    v[3] = sign * n.x, v[4] = sign * n.y, v[5] = sign * n.z;
}

// One side's front and back faces: emit(front, flip, out) appends the vertices of one face
// (normals times flip) to out, which is the batch or, for the back faces of an opaque run,
// pendingback.
template <typename Emit>
void AddSideFaces(LitBatcher& b, const ColorBlock& colors, float f, int visibility, Emit emit) {
    const bool fold = SameFaces(colors);
    const bool reorder = b.reorder && !fold && FullyOpaque(colors, f);
    const LitKey front{&colors, f, 1}, back{&colors, f, -1};
    if (b.pending && !(reorder && SameKey(b.pendingkey, back))) FlushPending(b);
    if (visibility & 1) {
        const int first = b.batch.Count();
        emit(true, 1.0f, b.batch);
        AddDraw(b, front, first);
    }
    if (visibility & 2) {
        if (fold) {
            const int first = b.batch.Count();
            emit(false, -1.0f, b.batch);
            AddDraw(b, front, first);
        } else if (reorder) {
            emit(false, 1.0f, pendingback);
            b.pendingkey = back;
            b.pending = true;
        } else {
            const int first = b.batch.Count();
            emit(false, 1.0f, b.batch);
            AddDraw(b, back, first);
        }
    }
}


// The outline of a side under the pointer: every triangle as a closed loop, lifted.
void DrawHoverOutline(const DrawnShape& drawn, const Side& s, float f, float h) {
    glLineWidth(0.3f);
    for (int t : s.triangles) {
        const float sign = drawn.trianglenormals[t].z > 0 ? 1.0f : -1.0f;
        SetSideLights(s.colors, f, sign, h);
        glBegin(GL_LINE_LOOP);
        for (int c = 0; c < 3; c++) {
            const Vec3& n = drawn.normals[drawn.triangles[t].normals[c]];
            const Vec3& p = drawn.points[drawn.triangles[t].points[c]];
            glNormal3f(n.x, n.y, n.z);
            glVertex3f(p.x, p.y, p.z + linelift);
        }
        glEnd();
    }
    glLineWidth(1.0f);
}

// One side with the programs: its front triangles (normal z > 0) with face sign +1, its back
// triangles with -1, each corner with its corner normal; then its hover outline.
void SideDrawFragment(const DrawnShape& drawn, int shape, int side, float f, LitBatcher& b) {
    const Side& s = drawn.sides[side];
    AddSideFaces(b, s.colors, f, s.visibility, [&](bool front, float flip, VertexBatch& out) {
        for (int t : s.triangles) {
            const float nz = drawn.trianglenormals[t].z;
            if (front ? !(nz > 0) : !(nz < 0)) continue;
            const Triangle& tri = drawn.triangles[t];
            float* v = out.Extend(18);
            for (int c = 0; c < 3; c++, v += 6)
                PutLitVertex(v, drawn.points[tri.points[c]], 0, drawn.normals[tri.normals[c]], flip);
        }
    });
    const Active* record = RecordOfElement(ACTIVE_SIDE, shape, side);
    if (record && record->fade != 0) {
        DrawLit(b);
        DrawHoverOutline(drawn, s, f, GetCosRate(record->fade));
    }
}

// The smoothing lines side by side, in the colours of their sides.
void DrawRecordedLines(const DrawnShape& drawn, float f, const std::vector<EdgeLine>& lines) {
    const int n = drawn.sidenumber();
    std::vector<int> start(n + 1, 0);
    for (const EdgeLine& line : lines) start[line.side + 1]++;
    for (int s = 0; s < n; s++) start[s + 1] += start[s];
    std::vector<int> bucket(lines.size());
    std::vector<int> fill(start.begin(), start.end() - 1);
    for (int k = 0; k < static_cast<int>(lines.size()); k++) bucket[fill[lines[k].side]++] = k;
    LitBatcher b{GL_LINES, false, linebatch, {}, {}, false};
    for (int s = 0; s < n; s++) {
        if (start[s] == start[s + 1]) continue;
        const Side& side = drawn.sides[s];
        const float lift = side.colors.frontlight[3] * f > opaquealpha ? linelift : 0;
        AddSideFaces(b, side.colors, f, 3, [&](bool front, float flip, VertexBatch& out) {
            for (int k = start[s]; k < start[s + 1]; k++) {
                const EdgeLine& line = lines[bucket[k]];
                const float nz = drawn.trianglenormals[line.triangle].z;
                if (front ? !(nz > 0) : !(nz < 0)) continue;
                float* v = out.Extend(12);
                for (int e = 0; e < 2; e++, v += 6)
                    PutLitVertex(v, drawn.points[line.points[e]], lift, drawn.normals[line.normals[e]], flip);
            }
        });
    }
    DrawLit(b);
}

void DrawShapeLit(const DrawnShape& drawn, int shape, float f) {
    std::vector<EdgeLine> lines;
    if (antialiasingok) lines = GetEdgeLines(drawn);
    UseLitPrograms(true);
    glEnable(GL_LIGHTING);
    LitBatcher b{GL_TRIANGLES, true, trianglebatch, {}, {}, false};
    for (int pass = 0; pass < 2; pass++)
        for (int s = 0; s < drawn.sidenumber(); s++)
            if (IsOpaqueSide(drawn.sides[s]) == (pass == 0)) SideDrawFragment(drawn, shape, s, f, b);
    DrawLit(b);
    if (antialiasingok) DrawRecordedLines(drawn, f, lines);
    glDisable(GL_LIGHTING);
    UseLitPrograms(false);
}

}  // namespace

// [SECTION] SceneDraw

void SceneDraw(const ViewState& view) {
    if (width <= 0 || height <= 0) return;
    const float m = 4.0f / static_cast<float>(std::min(width, height));
    for (const DrawEntry& entry : GetDrawOrder()) {
        const int i = entry.shape;
        // A shape whose fade has reached 0 keeps its showtable until the next view transfer;
        // it draws neither surfaces nor wire.
        if ((selected[i] & 31) == 0) continue;
        // Only the copies the transfer wrote hold positions: the detail copy (the wire) and the
        // one showtable names.
        if (!ViewCopyFits(*shapes[i], *shapest[i]) || !ShownCopyFits(i)) continue;
        const DrawnShape wire = DetailCopy(i);
        const DrawnShape drawn = ShownCopy(i);
        if (view.showwire > view.showshape)
            LineDraw(view, i, m, GetCosRate(view.showwire - view.showshape), wire);
        if (view.showshape != 0) {
            const float f = GetFadeOfShape(view, i);
            if (shaderok) DrawShapeLit(drawn, i, f);
            else DrawShapeFlat(drawn, f);
        }
        if (view.showwire != 0 && view.showshape > 0 && (selected[i] & 64) != 0)
            LineDraw(view, i, m,
                     GetCosRate(std::min(view.showwire, view.showshape)), wire);
    }
    for (VertexBatch* batch : {&trianglebatch, &linebatch, &colorbatch, &colorlinebatch, &pendingback}) batch->Trim();
    DrawingOverlays(view, m);
    glDisable(GL_TEXTURE_2D);
    glLineWidth(1.0f);
}

