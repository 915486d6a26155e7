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
#include <span>

#include "edit/active.h"
#include "geometry/near2d.h"
#include "geometry/threads.h"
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

// Per-shape scratch of the smoothing lines, kept for its capacity too.
std::vector<int> sideruns, linestart, linebucket, linefill;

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
void GetSideRuns(const DrawnShape& drawn, std::vector<int>& runs) {
    runs.resize(drawn.sides.size());
    for (size_t s = 0; s < runs.size(); s++)
        runs[s] = s > 0 && AlikeSides(drawn.sides[s], drawn.sides[s - 1]) ? runs[s - 1] : static_cast<int>(s);
}

// GetLineTriangle with alike(side a, side b) telling whether two sides are alike.
template <typename Alike>
int ChooseLineTriangle(const DrawnShape& drawn, const Edge& edge, Alike alike) {
    const int ta = edge.triangles[0], tb = edge.triangles[1];
    const Vec3 normala = DrawnTriangleNormal(drawn, ta), normalb = DrawnTriangleNormal(drawn, tb);
    const float na = normala.z, nb = normalb.z;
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
    if (side.visibility != 3 && !ShowsFace(side.visibility, chosen == ta ? normala : normalb)) return -1;
    return chosen;
}

// Calls line(edge, chosen triangle) for every edge of the drawn copy that gets a smoothing
// line, in edge order.
// Edges wholly beyond the box are passed over (nullptr: none is). The edges are split over the
// geometry threads, each part calling line for its own edges in order: part is 0 .. parts - 1,
// and the parts together take the edges in edge order.
// `runs` is scratch.
template <typename Line>
void ForEachSmoothingLine(const DrawnShape& drawn, const ViewBox* box, int parts, std::vector<int>& runs, Line line) {
    GetSideRuns(drawn, runs);
    const auto alike = [&](int a, int b) { return runs[a] == runs[b] || AlikeSides(drawn.sides[a], drawn.sides[b]); };
    ForParts(drawn.edgenumber(), parts, [&](int part, int begin, int end) {
        for (int k = begin; k < end; k++) {
            const Edge& edge = drawn.edges[k];
            if (box && box->Beyond(drawn.points[edge.points[0]], drawn.points[edge.points[1]])) continue;
            const int t = ChooseLineTriangle(drawn, edge, alike);
            if (t >= 0) line(part, edge, t);
        }
    });
}

}  // namespace

int GetLineTriangle(const DrawnShape& drawn, const Edge& edge) {
    return ChooseLineTriangle(drawn, edge,
                              [&](int a, int b) { return AlikeSides(drawn.sides[a], drawn.sides[b]); });
}

namespace {
EdgeLine MakeEdgeLine(const DrawnShape& drawn, const Edge& edge, int t) {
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
    return line;
}

// Appends the smoothing lines of the drawn copy to `lines`, in edge order.
std::vector<std::vector<EdgeLine>> partlines;
void EdgeLinesInBox(const DrawnShape& drawn, const ViewBox* box, std::vector<EdgeLine>& lines) {
    const int parts = PartsOf(drawn.edgenumber(), kThreadGrain);
    if (parts <= 1) {
        ForEachSmoothingLine(drawn, box, 1, sideruns,
                             [&](int, const Edge& edge, int t) { lines.push_back(MakeEdgeLine(drawn, edge, t)); });
        return;
    }
    partlines.resize(static_cast<size_t>(parts));
    for (std::vector<EdgeLine>& part : partlines) part.clear();
    ForEachSmoothingLine(drawn, box, parts, sideruns,
                         [&](int part, const Edge& edge, int t) { partlines[part].push_back(MakeEdgeLine(drawn, edge, t)); });
    for (int part = 0; part < parts; part++) lines.insert(lines.end(), partlines[part].begin(), partlines[part].end());
}

// Which sides of the drawn copy have a triangle that is not beyond the box (nullptr: none is),
// one byte each into `in`; on the geometry threads when `threads`.
void MarkSidesInBox(const DrawnShape& drawn, const ViewBox* box, unsigned char* in, bool threads) {
    ForEachEntry(drawn.sidenumber(), threads ? kThreadGrain / 16 : drawn.sidenumber() + 1, [&](int s) {
        unsigned char inside = 0;
        for (int t : drawn.sides[s].triangles) {
            const int* c = drawn.triangles[t].points;
            if (!box || !box->Beyond(drawn.points[c[0]], drawn.points[c[1]], drawn.points[c[2]])) {
                inside = 1;
                break;
            }
        }
        in[s] = inside;
    });
}
}  // namespace

std::vector<EdgeLine> GetEdgeLines(const DrawnShape& drawn) {
    std::vector<EdgeLine> lines;
    EdgeLinesInBox(drawn, nullptr, lines);
    return lines;
}

// [SECTION] Processor path

void SideDraw(const DrawnShape& drawn, int side, float f, VertexBatch& batch, const ViewBox* box) {
    const Side& s = drawn.sides[side];
    for (int t : s.triangles) {
        const int* c = drawn.triangles[t].points;
        if (box && box->Beyond(drawn.points[c[0]], drawn.points[c[1]], drawn.points[c[2]])) continue;
        const Vec3 n = DrawnTriangleNormal(drawn, t);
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

// The surfaces of one shape without programs, opaque sides first, into the triangle batch;
// its smoothing lines in the colour of their chosen triangle into the line batch.
void AddShapeFlat(const DrawnShape& drawn, float f, const ViewBox& box) {
    for (int pass = 0; pass < 2; pass++)
        for (int s = 0; s < drawn.sidenumber(); s++)
            if (IsOpaqueSide(drawn.sides[s]) == (pass == 0)) SideDraw(drawn, s, f, colorbatch, &box);
}

void AddShapeFlatLines(const DrawnShape& drawn, float f, const ViewBox& box) {
    ForEachSmoothingLine(drawn, &box, 1, sideruns, [&](int, const Edge& edge, int t) {
        float rgba[4];
        GetTriangleColor(drawn.sides[SideOfEdgeTriangle(edge, t)], DrawnTriangleNormal(drawn, t), f, rgba);
        float* v = colorlinebatch.Extend(14);
        for (int e = 0; e < 2; e++, v += 7) {
            const Vec3& p = drawn.points[edge.points[e]];
            v[0] = p.x, v[1] = p.y, v[2] = p.z + linelift;
            v[3] = rgba[0], v[4] = rgba[1], v[5] = rgba[2], v[6] = rgba[3];
        }
    });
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
    LitKey pendingkey;            // the back faces held in `held`
    bool pending = false;
    VertexBatch* held = &pendingback;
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
    VertexBatch& held = *b.held;
    std::copy(held.data.data(), held.data.data() + held.used, b.batch.Extend(held.used));
    AddDraw(b, b.pendingkey, first);
    held.Clear();
    b.pending = false;
}

// Within the base of a frame: the light parameters last set by DrawLit, and whether the
// programs and lighting are on, so that layer after layer of equal sides changes no state.
// Both are forgotten at the start and the end of the base, since other drawing sets them.
LitKey lastlights;
bool lightsknown = false;
bool liton = false;

// The vertex arrays DrawLit reads (positions and normals of a batch), nullptr while off:
// turned off before anything else draws from arrays.
const float* litarrays = nullptr;

void UseLitArrays(const float* data) {
    if (data == litarrays) return;
    if (!data) {
        glDisableClientState(GL_NORMAL_ARRAY);
        glDisableClientState(GL_VERTEX_ARRAY);
    } else {
        if (!litarrays) {
            glEnableClientState(GL_VERTEX_ARRAY);
            glEnableClientState(GL_NORMAL_ARRAY);
        }
        glVertexPointer(3, GL_FLOAT, 6 * sizeof(float), data);
        glNormalPointer(GL_FLOAT, 6 * sizeof(float), data + 3);
    }
    litarrays = data;
}

void SetLit(bool on) {
    if (on == liton) return;
    liton = on;
    UseLitPrograms(on);
    if (on) glEnable(GL_LIGHTING);
    else glDisable(GL_LIGHTING);
}

// Draws everything collected so far.
void DrawLit(LitBatcher& b) {
    FlushPending(b);
    if (!b.draws.empty()) {
        UseLitArrays(b.batch.data.data());
        for (const LitDraw& d : b.draws) {
            if (!lightsknown || !SameKey(lastlights, d.key)) SetSideLights(*d.key.colors, d.key.f, d.key.sign);
            lastlights = d.key;
            lightsknown = true;
            glDrawArrays(b.mode, d.first, d.count);
        }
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
            emit(false, 1.0f, *b.held);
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
        const float sign = DrawnTriangleNormal(drawn, t).z > 0 ? 1.0f : -1.0f;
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
// triangles with -1, each corner with its corner normal; triangles beyond the box left out.
void SideDrawFragment(const DrawnShape& drawn, int side, float f, LitBatcher& b, const ViewBox& box) {
    const Side& s = drawn.sides[side];
    AddSideFaces(b, s.colors, f, s.visibility, [&](bool front, float flip, VertexBatch& out) {
        for (int t : s.triangles) {
            const Triangle& tri = drawn.triangles[t];
            const Vec3& p0 = drawn.points[tri.points[0]];
            const Vec3& p1 = drawn.points[tri.points[1]];
            const Vec3& p2 = drawn.points[tri.points[2]];
            if (box.Beyond(p0, p1, p2)) continue;
            const float nz = DrawnTriangleNormal(drawn, t).z;
            if (front ? !(nz > 0) : !(nz < 0)) continue;
            float* v = out.Extend(18);
            PutLitVertex(v, p0, 0, drawn.normals[tri.normals[0]], flip);
            PutLitVertex(v + 6, p1, 0, drawn.normals[tri.normals[1]], flip);
            PutLitVertex(v + 12, p2, 0, drawn.normals[tri.normals[2]], flip);
        }
    });
}

// The smoothing lines side by side, in the colours of their sides, into the line batcher.
void AddRecordedLines(const DrawnShape& drawn, float f, const EdgeLine* first, const EdgeLine* last, LitBatcher& b) {
    const std::span<const EdgeLine> lines(first, last);
    const int n = drawn.sidenumber();
    std::vector<int>& start = linestart;
    std::vector<int>& bucket = linebucket;
    std::vector<int>& fill = linefill;
    start.assign(n + 1, 0);
    for (const EdgeLine& line : lines) start[line.side + 1]++;
    for (int s = 0; s < n; s++) start[s + 1] += start[s];
    bucket.resize(lines.size());
    fill.assign(start.begin(), start.end() - 1);
    for (int k = 0; k < static_cast<int>(lines.size()); k++) bucket[fill[lines[k].side]++] = k;
    for (int s = 0; s < n; s++) {
        if (start[s] == start[s + 1]) continue;
        const Side& side = drawn.sides[s];
        const float lift = side.colors.frontlight[3] * f > opaquealpha ? linelift : 0;
        AddSideFaces(b, side.colors, f, 3, [&](bool front, float flip, VertexBatch& out) {
            for (int k = start[s]; k < start[s + 1]; k++) {
                const EdgeLine& line = lines[bucket[k]];
                const float nz = DrawnTriangleNormal(drawn, line.triangle).z;
                if (front ? !(nz > 0) : !(nz < 0)) continue;
                float* v = out.Extend(12);
                for (int e = 0; e < 2; e++, v += 6)
                    PutLitVertex(v, drawn.points[line.points[e]], lift, drawn.normals[line.normals[e]], flip);
            }
        });
    }
}

}  // namespace

// [SECTION] SceneDraw

namespace {
// How shape i is drawn this frame, for the shapes of the draw order.
struct ShapeLook {
    bool drawn = false;      // anything at all
    float under = 0;         // the wire's alpha underneath the surfaces, 0 for none
    float top = 0;           // the wire's alpha on top of them, 0 for none
    bool surfaces = false;
    float f = 0;             // GetFadeOfShape
};

ShapeLook LookOfShape(const ViewState& view, int i) {
    ShapeLook look;
    // A shape whose fade has reached 0 keeps its showtable until the next view transfer; it
    // draws neither surfaces nor wire. Only the copies the transfer wrote hold positions: the
    // detail copy (the wire) and the one showtable names.
    if ((selected[i] & 31) == 0) return look;
    if (!ViewCopyFits(*shapes[i], *shapest[i]) || (showtable[i] != 1 && !ShownCopyFits(i))) return look;
    look.drawn = true;
    if (view.showwire > view.showshape) look.under = GetCosRate(view.showwire - view.showshape);
    look.surfaces = view.showshape != 0;
    if (look.surfaces) look.f = GetFadeOfShape(view, i);
    if (view.showwire != 0 && view.showshape > 0 && (selected[i] & 64) != 0)
        look.top = GetCosRate(std::min(view.showwire, view.showshape));
    return look;
}

float MarkerSize() { return 4.0f / static_cast<float>(std::min(width, height)); }

// Margin of the view box: the widest line is 3 pixels, a marker with its brackets 8.
constexpr float boxmargin = 16;
}  // namespace

namespace {
// Shapes of more triangles are a layer of their own (Layering) and have their per-shape work's
// loops split (PrepareEntries).
constexpr int layershapetriangles = 4096;

struct RunEntry {
    int shape = 0;
    ShapeLook look;
    // Prepared before the layers are drawn (PrepareEntries), for surfaces with the programs:
    // the part whose arrays hold the shape's smoothing lines and side marks, where they are,
    // and whether every side it shows is fully opaque after the fade.
    int part = 0;
    size_t linebegin = 0, lineend = 0, sidebegin = 0;
    bool opaque = false;
    // Every point of the drawn copy lies inside the view box (Layering): its smoothing lines
    // and sides are prepared without testing each against the box.
    bool inside = false;
};

// What PrepareEntries keeps per part, for its capacity too.
struct Prepared {
    std::vector<EdgeLine> lines;
    std::vector<unsigned char> sides;
    std::vector<int> runs;
};
std::vector<Prepared> prepared;

// The triangles of a prepared shape's sides into the batcher, opaque sides first. A side
// without a triangle in the box adds nothing; passing it over keeps the draws of the sides
// around it as they are, or joins opaque ones.
void AddPreparedSides(const RunEntry& e, LitBatcher& b, const ViewBox& box) {
    const DrawnShape drawn = ShownCopy(e.shape);
    const unsigned char* in = prepared[e.part].sides.data() + e.sidebegin;
    for (int pass = 0; pass < 2; pass++)
        for (int s = 0; s < drawn.sidenumber(); s++)
            if (in[s] && IsOpaqueSide(drawn.sides[s]) == (pass == 0)) SideDrawFragment(drawn, s, e.look.f, b, box);
}

bool LargeShape(const RunEntry& e) { return ShownCopy(e.shape).trianglenumber() > layershapetriangles; }

// The work of one shape that needs nothing drawn before it, into the arrays of `part`; `alone`
// splits its own loops over the geometry threads.
void PrepareEntry(int part, RunEntry& e, bool alone, const ViewBox& box) {
    Prepared& p = prepared[part];
    e.part = part;
    const DrawnShape drawn = ShownCopy(e.shape);
    const ViewBox* tested = e.inside ? nullptr : &box;
    e.linebegin = p.lines.size();
    if (antialiasingok) {
        if (alone) {
            EdgeLinesInBox(drawn, tested, p.lines);
        } else {
            ForEachSmoothingLine(drawn, tested, 1, p.runs,
                                 [&](int, const Edge& edge, int t) { p.lines.push_back(MakeEdgeLine(drawn, edge, t)); });
        }
    }
    e.lineend = p.lines.size();
    e.opaque = true;
    for (int s = 0; s < drawn.sidenumber() && e.opaque; s++)
        e.opaque = drawn.sides[s].visibility == 0 || FullyOpaque(drawn.sides[s].colors, e.look.f);
    e.sidebegin = p.sides.size();
    p.sides.resize(p.sides.size() + drawn.sides.size());
    MarkSidesInBox(drawn, tested, p.sides.data() + e.sidebegin, alone);
}

// Whether this frame's shapes are prepared layer by layer, just before each is drawn: on one
// thread, where a pass over all shapes first would only read their data twice.
bool preparebylayer = false;

// The work of each shape that needs nothing drawn before it, done for all shapes of the frame
// at once: the small ones split over the geometry threads, each large one on the calling
// thread with its own loops split. On one thread, left to each layer (PrepareLayer).
void PrepareEntries(std::vector<RunEntry>& entries, const ViewBox& box) {
    const int n = static_cast<int>(entries.size());
    const int parts = PartsOf(n, 64);
    prepared.resize(static_cast<size_t>(std::max(parts, 1)));
    for (Prepared& p : prepared) {
        p.lines.clear();
        p.sides.clear();
    }
    preparebylayer = GeometryThreads() <= 1;
    if (!shaderok || preparebylayer) return;
    ForParts(n, parts, [&](int part, int begin, int end) {
        for (int k = begin; k < end; k++)
            if (entries[k].look.surfaces && !LargeShape(entries[k])) PrepareEntry(part, entries[k], false, box);
    });
    for (RunEntry& e : entries)
        if (e.look.surfaces && LargeShape(e)) PrepareEntry(0, e, true, box);
}

// Shapes whose drawings cover no pixel in common may be drawn in either order: the frame is
// the same. So the shapes are put in layers, each shape one layer above the highest of the
// shapes before it (in the draw order) that it may overlap; the shapes of a layer are then
// pairwise apart, and every two that may overlap keep their order. A layer is drawn kind by
// kind (every wire underneath, every surface, every smoothing line, every wire on top): a few
// draws per layer instead of per shape. Overlap is judged by the shapes' boxes on screen
// (every point of both drawn copies, widened by what a line or marker adds) over a grid of
// cells; a shape of many triangles, whose draws cost little beside them, or without a box
// lies above every shape before it and below every shape after it.
constexpr int layercell = 2;               // pixels

struct Layering {
    int columns = 0, rows = 0;
    std::vector<int>& top;  // the highest layer covering each cell
    int floor = 0;          // every later shape lies above this layer
    int highest = 0;

    // `cells` is the grid's storage, kept from frame to frame for its capacity.
    explicit Layering(std::vector<int>& cells) : top(cells) {
        columns = std::max(1, (width + layercell - 1) / layercell);
        rows = std::max(1, (height + layercell - 1) / layercell);
        top.assign(static_cast<size_t>(columns) * rows, 0);
    }

    int Above(int layer) {
        highest = std::max(highest, layer);
        return layer;
    }

    // The layer of shape i, the next in the draw order; `margin` in view units. `inside` tells
    // whether every point of both its copies was looked at and lies inside `box`.
    int LayerOf(int i, float margin, const ViewBox& box, bool& inside) {
        const DrawnShape wire = DetailCopy(i);
        const DrawnShape drawn = ShownCopy(i);
        float x0 = INFINITY, x1 = -INFINITY, y0 = INFINITY, y1 = -INFINITY, z0 = INFINITY, z1 = -INFINITY;
        // A shape drawn in detail draws the copy its wire is made of.
        const std::vector<Vec3>* lists[2] = {&wire.points, &drawn.points};
        const int count = &drawn.points == &wire.points ? 1 : 2;
        if (drawn.trianglenumber() <= layershapetriangles && wire.trianglenumber() <= layershapetriangles)
            for (int l = 0; l < count; l++)
                for (const Vec3& p : *lists[l]) {
                    x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
                    y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
                    z0 = std::min(z0, p.z), z1 = std::max(z1, p.z);
                }
        inside = x0 <= x1 && x0 >= -box.x && x1 <= box.x && y0 >= -box.y && y1 <= box.y && z0 >= -box.z && z1 <= box.z;
        // Points that are not all numbers, none, or too many to look at.
        if (!(x0 <= x1 && y0 <= y1)) {
            floor = Above(highest + 1);
            return floor;
        }
        // View units to cells: the shorter side of the view spans one unit.
        const float k = static_cast<float>(std::min(width, height)) / layercell;
        const float cx = static_cast<float>(columns) / 2, cy = static_cast<float>(rows) / 2;
        const auto cell = [&](float v, float centre, int count) {
            return static_cast<int>(std::floor(std::clamp(v * k + centre, -1.0f, static_cast<float>(count))));
        };
        const int c0 = std::max(0, cell(x0 - margin, cx, columns)), c1 = std::min(columns - 1, cell(x1 + margin, cx, columns));
        const int r0 = std::max(0, cell(y0 - margin, cy, rows)), r1 = std::min(rows - 1, cell(y1 + margin, cy, rows));
        int below = floor;
        for (int r = r0; r <= r1; r++)
            for (int c = c0; c <= c1; c++) below = std::max(below, top[static_cast<size_t>(r) * columns + c]);
        const int layer = Above(below + 1);
        for (int r = r0; r <= r1; r++)
            for (int c = c0; c <= c1; c++) top[static_cast<size_t>(r) * columns + c] = layer;
        return layer;
    }
};

// The shapes of one layer.
struct Run {
    struct RunEntry* first;
    struct RunEntry* last;
    RunEntry* begin() const { return first; }
    RunEntry* end() const { return last; }
};

void DrawWires(const ViewState& view, const Run& run, float m, const ViewBox& box, bool top) {
    bool any = false;
    for (const RunEntry& e : run) {
        const float alpha = top ? e.look.top : e.look.under;
        if (alpha <= 0) continue;
        AddWire(view, e.shape, m, alpha, DetailCopy(e.shape), box);
        any = true;
    }
    if (!any) return;
    UseLitArrays(nullptr);
    SetLit(false);
    DrawWire();
}

// One layer. Its opaque triangles go into `carried`, which is drawn before anything else is:
// a layer of nothing but sides fully opaque after the fade (no smoothing lines, no wire)
// leaves its triangles there for the next layer's to join, since without blending the depth
// test alone decides what such triangles show, whatever their order.
void DrawRun(const ViewState& view, const Run& run, float m, const ViewBox& box, LitBatcher& carried) {
    bool wires = false, surfaces = false;
    for (const RunEntry& e : run) {
        wires = wires || e.look.under > 0 || e.look.top > 0;
        surfaces = surfaces || e.look.surfaces;
    }
    const auto flush = [&carried] {
        if (carried.draws.empty() && !carried.pending) return;
        SetLit(true);
        DrawLit(carried);
    };
    if (surfaces && shaderok) {
        if (preparebylayer) {
            prepared[0].lines.clear();
            prepared[0].sides.clear();
            for (RunEntry& e : run)
                if (e.look.surfaces) PrepareEntry(0, e, LargeShape(e), box);
        }
        bool opaque = !wires, lines = false;
        for (const RunEntry& e : run) {
            if (!e.look.surfaces) continue;
            opaque = opaque && e.opaque;
            lines = lines || e.lineend > e.linebegin;
        }
        opaque = opaque && !lines;
        if (!opaque) flush();
        DrawWires(view, run, m, box, false);
        SetLit(true);
        for (const RunEntry& e : run)
            if (e.look.surfaces) AddPreparedSides(e, carried, box);
        if (opaque) return;
        DrawLit(carried);
        if (lines) {
            LitBatcher batcher{GL_LINES, false, linebatch, {}, {}, false};
            for (const RunEntry& e : run) {
                if (!e.look.surfaces || e.lineend == e.linebegin) continue;
                const EdgeLine* first = prepared[e.part].lines.data();
                AddRecordedLines(ShownCopy(e.shape), e.look.f, first + e.linebegin, first + e.lineend, batcher);
            }
            DrawLit(batcher);
        }
    } else {
        flush();
        DrawWires(view, run, m, box, false);
        if (surfaces) {
            UseLitArrays(nullptr);
            SetLit(false);
            for (const RunEntry& e : run)
                if (e.look.surfaces) AddShapeFlat(ShownCopy(e.shape), e.look.f, box);
            DrawColorBatch(colorbatch, GL_TRIANGLES);
            if (antialiasingok) {
                for (const RunEntry& e : run)
                    if (e.look.surfaces) AddShapeFlatLines(ShownCopy(e.shape), e.look.f, box);
                DrawColorBatch(colorlinebatch, GL_LINES);
            }
        }
    }
    DrawWires(view, run, m, box, true);
}
// Per part of an opaque stretch: its vertices and held back faces, kept for their capacity.
std::vector<VertexBatch> stretchbatches, stretchheld;

// Shapes of fully opaque sides, no smoothing lines and no wire, in any order: each part of them
// into a batcher of its own on the geometry threads, then the parts' draws one after another.
void DrawOpaqueStretch(const Run& run, const ViewBox& box, LitBatcher& carried) {
    if (!carried.draws.empty() || carried.pending) {
        SetLit(true);
        DrawLit(carried);
    }
    const int n = static_cast<int>(run.last - run.first);
    const int parts = PartsOf(n, 64);
    while (stretchbatches.size() < static_cast<size_t>(parts)) {
        stretchbatches.emplace_back(6);
        stretchheld.emplace_back(6);
    }
    std::vector<LitBatcher> batchers;
    batchers.reserve(static_cast<size_t>(parts));
    for (int part = 0; part < parts; part++)
        batchers.push_back(LitBatcher{GL_TRIANGLES, true, stretchbatches[part], {}, {}, false, &stretchheld[part]});
    ForParts(n, parts, [&](int part, int begin, int end) {
        for (int k = begin; k < end; k++) AddPreparedSides(run.first[k], batchers[part], box);
        FlushPending(batchers[part]);   // the held back faces copied on this thread
    });
    SetLit(true);
    for (LitBatcher& b : batchers) DrawLit(b);
    for (int part = 0; part < parts; part++) {
        stretchbatches[part].Trim();
        stretchheld[part].Trim();
    }
}
}  // namespace

void SceneDrawBase(const ViewState& view, bool layered) {
    if (width <= 0 || height <= 0) return;
    const float m = MarkerSize();
    const ViewBox box = GetViewBox(boxmargin);
    // What a shape draws beyond its points, in view units: a smoothed line of the base (width 1
    // at most) with its blended rim, and half a marker where its wire is drawn.
    const float pixel = 1.0f / static_cast<float>(std::min(width, height));
    lightsknown = false;
    LitBatcher carried{GL_TRIANGLES, true, trianglebatch, {}, {}, false};
    // The frame's arrays, kept from frame to frame for their capacity.
    static std::vector<int> cells, layers, start, fill;
    static std::vector<RunEntry> entries, sorted;
    Layering layering(cells);
    entries.clear();
    layers.clear();
    for (const DrawEntry& entry : GetDrawOrder()) {
        const int i = entry.shape;
        const ShapeLook look = LookOfShape(view, i);
        if (!look.drawn) continue;
        entries.push_back({i, look});
        const float margin = 1.5f * pixel + (look.under > 0 || look.top > 0 ? m / 2 : 0);
        layers.push_back(layered ? layering.LayerOf(i, margin, box, entries.back().inside)
                                 : static_cast<int>(entries.size()));
        if (!layered) layering.highest = static_cast<int>(entries.size());
    }
    // The entries by layer, in draw order within each.
    start.assign(static_cast<size_t>(layering.highest) + 2, 0);
    for (int layer : layers) start[layer + 1]++;
    for (size_t l = 1; l < start.size(); l++) start[l] += start[l - 1];
    sorted.resize(entries.size());
    fill.assign(start.begin(), start.end() - 1);
    for (size_t k = 0; k < entries.size(); k++) sorted[fill[layers[k]]++] = entries[k];
    PrepareEntries(sorted, box);
    const auto opaqueonly = [&](size_t l) {
        for (int k = start[l]; k < start[l + 1]; k++) {
            const RunEntry& e = sorted[k];
            if (!e.look.surfaces || e.look.under > 0 || e.look.top > 0 || !e.opaque || e.lineend > e.linebegin) return false;
        }
        return shaderok != 0;
    };
    for (size_t l = 1; l + 1 < start.size();) {
        // A stretch of layers of nothing but fully opaque sides, whose triangles may be drawn in
        // any order: emitted on the geometry threads, part by part.
        size_t last = l;
        while (layered && !preparebylayer && last + 1 < start.size() && opaqueonly(last)) last++;
        if (layered && last > l && start[last] - start[l] >= 256) {
            DrawOpaqueStretch(Run{sorted.data() + start[l], sorted.data() + start[last]}, box, carried);
            l = last;
            continue;
        }
        for (const size_t end = std::max(last, l + 1); l < end; l++)
            if (start[l] < start[l + 1])
                DrawRun(view, Run{sorted.data() + start[l], sorted.data() + start[l + 1]}, m, box, carried);
    }
    if (!carried.draws.empty() || carried.pending) {
        SetLit(true);
        DrawLit(carried);
    }
    UseLitArrays(nullptr);
    SetLit(false);
    lightsknown = false;
    for (VertexBatch* batch : {&trianglebatch, &linebatch, &colorbatch, &colorlinebatch, &pendingback}) batch->Trim();
    TrimWire();
    glDisable(GL_TEXTURE_2D);
    glLineWidth(1.0f);
}

void SceneDrawHighlights(const ViewState& view) {
    if (width <= 0 || height <= 0) return;
    const float m = MarkerSize();
    // The scene records under the pointer or still fading, by shape.
    std::vector<const Active*> records;
    for (const Active* record : hoverlist)
        if (record->fade > 0 && record->kind != ACTIVE_CUBE && record->shape >= 0 && record->shape < shapenumber())
            records.push_back(record);
    if (!records.empty()) {
        std::sort(records.begin(), records.end(), [](const Active* a, const Active* b) { return a->shape < b->shape; });
        // Redrawn at the depths the base frame gave them: equal depths pass.
        glDepthFunc(GL_LEQUAL);
        for (const DrawEntry& entry : GetDrawOrder()) {
            const int i = entry.shape;
            const auto first = std::lower_bound(records.begin(), records.end(), i,
                                                [](const Active* a, int shape) { return a->shape < shape; });
            if (first == records.end() || (*first)->shape != i) continue;
            const auto last = std::upper_bound(first, records.end(), i,
                                               [](int shape, const Active* a) { return shape < a->shape; });
            const ShapeLook look = LookOfShape(view, i);
            if (!look.drawn) continue;
            const DrawnShape wire = DetailCopy(i);
            const DrawnShape drawn = ShownCopy(i);
            const std::vector<const Active*> mine(first, last);
            if (look.under > 0) LineHighlights(i, m, look.under, wire, mine);
            if (look.surfaces && shaderok) {
                UseLitPrograms(true);
                glEnable(GL_LIGHTING);
                for (const Active* record : mine)
                    if (record->kind == ACTIVE_SIDE && record->index < drawn.sidenumber())
                        DrawHoverOutline(drawn, drawn.sides[record->index], look.f, GetCosRate(record->fade));
                glDisable(GL_LIGHTING);
                UseLitPrograms(false);
            }
            if (look.top > 0) LineHighlights(i, m, look.top, wire, mine);
        }
        glDepthFunc(GL_LESS);
    }
    DrawingOverlays(view, m);
    glDisable(GL_TEXTURE_2D);
    glLineWidth(1.0f);
}

void SceneDraw(const ViewState& view) {
    SceneDrawBase(view);
    SceneDrawHighlights(view);
}
