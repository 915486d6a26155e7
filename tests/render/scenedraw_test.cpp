// Drawing the shapes: the draw order, the smoothing-line choice, the colours computed on the
// processor, and pictures of the real view (lit side, wire, show modes, the flat fallback,
// the batched drawing against drawing side by side).
#include <GL/glew.h>

#include "render/scenedraw.h"

#include <gtk/gtkgl.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "render/gl.h"
#include "support/builders.h"
#include "support/examples.h"
#include "support/gui_fixture.h"
#include "view/grid.h"

namespace {

// [SECTION] Helpers

// Adds the shape at view scale `scale` and rebuilds the view copies and active tables, then
// gives it the selected byte `sel` (31 shown, 95 shown and selected).
void PutShape(std::unique_ptr<Shape> shape, float scale, unsigned char sel) {
    AddShape(std::move(shape));
    mainview.scale = scale;
    TransferAllShape();
    SetActives();
    selected.back() = sel;
}

// Settles the show-mode fades.
void SetShowMode(int mode) {
    mainview.showmode = mode;
    Ticks(16);
}

// Pixels darker than any shading of the default colours (shadow 0.2) or the background: the
// black stripes of the wire.
int DarkPixels(const Frame& frame, float half) {
    const Pixel low = frame.ToPixel(-half, -half), high = frame.ToPixel(half, half);
    int dark = 0;
    for (int py = low.y; py <= high.y; py++)
        for (int px = low.x; px <= high.x; px++) {
            const unsigned char* p = frame.At(px, py);
            if ((p[0] + p[1] + p[2]) / 3.0f < 35) dark++;
        }
    return dark;
}

// Puts a GL flag back when the test ends, however it ends.
struct KeepFlag {
    unsigned char& flag;
    unsigned char saved;
    explicit KeepFlag(unsigned char& f) : flag(f), saved(f) {}
    ~KeepFlag() { flag = saved; }
};

// Runs `draw` in the view's GL context on a cleared back buffer and reads what it drew.
Frame DrawInView(const std::function<void()>& draw) {
    Frame frame;
    GdkGLDrawable* drawable = gtk_widget_get_gl_drawable(drawingarea);
    GdkGLContext* context = gtk_widget_get_gl_context(drawingarea);
    EXPECT_TRUE(gdk_gl_drawable_gl_begin(drawable, context));
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    draw();
    frame.w = width;
    frame.h = height;
    frame.rgba.assign(static_cast<size_t>(width) * height * 4, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, frame.rgba.data());
    gdk_gl_drawable_gl_end(drawable);
    return frame;
}

// The surfaces of one shape drawn the plain way, side by side with one begin/end per face:
// what the batched drawing must look like.
void DrawSidesOneByOne(const DrawnShape& d, float f) {
    if (shaderok) {
        UseLitPrograms(true);
    } else {
        glBegin(GL_TRIANGLES);
    }
    for (int pass = 0; pass < 2; pass++)
        for (const Side& s : d.sides) {
            if ((s.colors.frontlight[3] + s.colors.frontshadow[3] > 0.987654321f) != (pass == 0)) continue;
            if (!shaderok) {
                for (int t : s.triangles) {
                    const Vec3 n = DrawnTriangleNormal(d, t);
                    if (!ShowsFace(s.visibility, n)) continue;
                    float rgba[4];
                    GetTriangleColor(s, n, f, rgba);
                    glColor4fv(rgba);
                    for (int c = 0; c < 3; c++) glVertex3fv(&d.points[d.triangles[t].points[c]].x);
                }
                continue;
            }
            const ColorBlock& c = s.colors;
            const float lights[4][4] = {{c.frontlight[0], c.frontlight[1], c.frontlight[2], c.frontlight[3] * f},
                                        {c.frontshadow[0], c.frontshadow[1], c.frontshadow[2], c.frontshadow[3] * f},
                                        {c.backlight[0], c.backlight[1], c.backlight[2], c.backlight[3] * f},
                                        {c.backshadow[0], c.backshadow[1], c.backshadow[2], c.backshadow[3] * f}};
            glLightfv(GL_LIGHT0, GL_DIFFUSE, lights[0]);
            glLightfv(GL_LIGHT0, GL_SPECULAR, lights[1]);
            glLightfv(GL_LIGHT1, GL_DIFFUSE, lights[2]);
            glLightfv(GL_LIGHT1, GL_SPECULAR, lights[3]);
            for (float sign : {1.0f, -1.0f}) {
                if ((s.visibility & (sign > 0 ? 1 : 2)) == 0) continue;
                const float ambient[4] = {c.frontacuity, c.backacuity, sign, 1};
                glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
                glBegin(GL_TRIANGLES);
                for (int t : s.triangles) {
                    if (!(DrawnTriangleNormal(d, t).z * sign > 0)) continue;
                    for (int k = 0; k < 3; k++) {
                        glNormal3fv(&d.normals[d.triangles[t].normals[k]].x);
                        glVertex3fv(&d.points[d.triangles[t].points[k]].x);
                    }
                }
                glEnd();
            }
        }
    if (shaderok) {
        UseLitPrograms(false);
    } else {
        glEnd();
    }
}

void SetColor(float* rgba, float r, float g, float b, float a) {
    rgba[0] = r, rgba[1] = g, rgba[2] = b, rgba[3] = a;
}

// A view turned so that the faces x+, y- and z+ of a cube at the origin face the viewer.
void TurnView() {
    VectorRotate(mainview.rotation, {0, 0, 1}, {-0.5f, 0.6f, 0.6245f});
    mainview.freerotation = mainview.rotation;
}

using SceneDrawTest = GuiTest;

// [SECTION] Draw order and smoothing lines (no frame needed)

TEST_F(SceneDrawTest, OrderIsFarFirstBySelectionSort) {
    for (int k = 0; k < 4; k++) AddShape(MakeCube());
    TransferAllShape();
    const float z[4] = {1, 5, 1, 0};
    const int show[4] = {2, 0, 1, 2};
    for (int k = 0; k < 4; k++) {
        shapest[k]->center.z = z[k];
        showtable[k] = show[k];
    }
    // Selection sort: 3 (z 0) is swapped with 0, leaving 2 before 0 although both have z 1.
    const std::vector<DrawEntry> order = GetDrawOrder();
    ASSERT_EQ(order.size(), 3u);
    const int shapeorder[3] = {3, 2, 0};
    for (int k = 0; k < 3; k++) EXPECT_EQ(order[k].shape, shapeorder[k]);
}

TEST_F(SceneDrawTest, OrderIsThatOfThePlainSelectionSortOnTiedDepths) {
    // Few distinct depths, so that the swaps of the selection sort decide among many ties; the
    // last round has a depth that is not a number.
    const int n = 300;
    for (int k = 0; k < n; k++) AddShape(MakeOneSide({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
    TransferAllShape();
    unsigned seed = 7;
    const auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    for (int round = 0; round < 3; round++) {
        SCOPED_TRACE(round);
        std::vector<int> expected;
        std::vector<float> depth;
        for (int k = 0; k < n; k++) {
            showtable[k] = static_cast<int>(next() % 3);
            shapest[k]->center.z = static_cast<float>(next() % 5) - 2;
            if (k % 7 == 0) shapest[k]->center.z = -0.0f;   // ties with +0
            if (round == 1 && k % 11 == 0) shapest[k]->center.z = -INFINITY;
            if (round == 2 && k == n / 2) shapest[k]->center.z = std::nanf("");
            if (showtable[k] == 0) continue;
            expected.push_back(k);
            depth.push_back(shapest[k]->center.z);
        }
        for (size_t p = 0; p < expected.size(); p++) {
            size_t best = p;
            for (size_t q = p + 1; q < expected.size(); q++)
                if (depth[q] < depth[best]) best = q;
            std::swap(expected[p], expected[best]);
            std::swap(depth[p], depth[best]);
        }
        const std::vector<DrawEntry> order = GetDrawOrder();
        ASSERT_EQ(order.size(), expected.size());
        for (size_t k = 0; k < order.size(); k++) ASSERT_EQ(order[k].shape, expected[k]) << "position " << k;
    }
}

// Two quads on the edge (1, 0, 0)-(1, 1, 0): A is side 0, B side 1 (its triangles come later,
// so the edge's first triangle is A's). Flat: both in z = 0 facing the viewer. Folded: A is
// turned back over B so that it faces away.
std::unique_ptr<Shape> MakeJoin(bool folded) {
    const float ax = folded ? 1.5f : 0.0f, az = folded ? -1.0f : 0.0f;
    return MakeShape({{ax, 0, az}, {1, 0, 0}, {2, 0, 0}, {ax, 1, az}, {1, 1, 0}, {2, 1, 0}},
                     {{0, 1, 4, 3}, {1, 2, 5, 4}});
}

// The edge of the join between its two sides.
const Edge& JoinEdge(const Shape& shape) {
    for (const Edge& edge : shape.edges)
        if (edge.sides[0] != edge.sides[1]) return edge;
    ADD_FAILURE() << "no edge between the sides";
    return shape.edges[0];
}

enum Expect { NO_LINE, FIRST, SECOND };

TEST_F(SceneDrawTest, SmoothingLineTakesTheTriangleTheRulesChoose) {
    struct Case {
        const char* what;
        bool folded;
        int visibility[2];
        float alpha[2];   // front light alphas
        Expect expect;
    };
    const Case cases[] = {
        {"flat join of equal sides", false, {3, 3}, {1, 1}, NO_LINE},
        {"flat join, front light alphas differ: the more opaque side", false, {3, 3}, {1, 0.5f}, FIRST},
        {"flat join, the other way round", false, {3, 3}, {0.5f, 1}, SECOND},
        {"fold of equal sides: the nearer by the depth probe", true, {3, 3}, {1, 1}, SECOND},
        {"fold, the far side's face hidden: the neighbour", true, {1, 3}, {1, 1}, SECOND},
        {"fold, the near side's face hidden: the far one", true, {3, 2}, {1, 1}, FIRST},
        {"fold, both faces hidden", true, {1, 2}, {1, 1}, NO_LINE},
        {"fold, front light alphas differ", true, {3, 3}, {0.5f, 1}, SECOND},
    };
    for (const Case& c : cases) {
        auto shape = MakeJoin(c.folded);
        for (int s = 0; s < 2; s++) {
            shape->sides[s].visibility = c.visibility[s];
            shape->sides[s].colors.frontlight[3] = c.alpha[s];
        }
        const Edge& edge = JoinEdge(*shape);
        const int expected = c.expect == NO_LINE ? -1 : edge.triangles[c.expect == FIRST ? 0 : 1];
        EXPECT_EQ(GetLineTriangle(*shape, edge), expected) << c.what;
    }
}

TEST_F(SceneDrawTest, SidesAreAlikeOnlyWhenTheyLookTheSame) {
    // Any difference in the colour block or the visibility makes a line on a flat join.
    const std::function<void(Side&)> changes[] = {
        [](Side& s) { s.colors.frontlight[3] = 0.5f; },  [](Side& s) { s.colors.frontlight[0] = 0.1f; },
        [](Side& s) { s.colors.frontshadow[2] = 0.9f; }, [](Side& s) { s.colors.backlight[1] = 0.1f; },
        [](Side& s) { s.colors.backshadow[0] = 0.9f; },  [](Side& s) { s.colors.frontacuity = 2; },
        [](Side& s) { s.colors.backacuity = 2; },        [](Side& s) { s.visibility = 1; },
    };
    auto same = MakeJoin(false);
    EXPECT_TRUE(AlikeSides(same->sides[0], same->sides[1]));
    EXPECT_EQ(GetLineTriangle(*same, JoinEdge(*same)), -1);
    for (const auto& change : changes) {
        auto shape = MakeJoin(false);
        change(shape->sides[1]);
        EXPECT_FALSE(AlikeSides(shape->sides[0], shape->sides[1]));
        EXPECT_GE(GetLineTriangle(*shape, JoinEdge(*shape)), 0);
    }
}

TEST_F(SceneDrawTest, EdgesInsideOneSideAndBordersFollowTheFaces) {
    // The diagonal of a quad facing the viewer gets no line; its border edges get one, unless
    // the side hides the face it shows.
    for (int visibility : {3, 1, 2}) {
        auto square = MakeSquare();
        square->sides[0].visibility = visibility;
        int lines = 0, inner = 0;
        for (const Edge& edge : square->edges) {
            const int t = GetLineTriangle(*square, edge);
            if (edge.triangles[0] != edge.triangles[1]) {
                inner++;
                EXPECT_EQ(t, -1);
            } else if (t >= 0) {
                lines++;
                EXPECT_EQ(t, edge.triangles[0]);
            }
        }
        EXPECT_EQ(inner, 1);
        EXPECT_EQ(lines, visibility == 2 ? 0 : 4) << "visibility " << visibility;
    }
}

TEST_F(SceneDrawTest, ProcessorColoursMixLightAndShadowByTheAngleToTheLight) {
    Side side;
    SetColor(side.colors.frontlight, 1, 0, 0, 1);
    SetColor(side.colors.frontshadow, 0, 0, 1, 0.5f);
    SetColor(side.colors.backlight, 0, 1, 0, 1);
    SetColor(side.colors.backshadow, 0, 0, 0, 0);
    const float r = 1 / std::sqrt(3.0f);
    const float t = 1 - std::acos(r) / static_cast<float>(M_PI);   // facing the viewer: 0.696
    struct Case {
        Vec3 n;
        float f;
        float rgba[4];
    } cases[] = {
        {{-r, r, r}, 1, {1, 0, 0, 1}},                                  // front, at the light
        {{0, 0, 1}, 0.5f, {t, 0, 1 - t, (t + (1 - t) * 0.5f) * 0.5f}},  // front, towards the viewer
        {{r, -r, -r}, 1, {0, 1, 0, 1}},                                 // back, at the light
        {{0, 0, -1}, 1, {0, t, 0, t}},                                  // back, away from the viewer
    };
    for (const Case& c : cases) {
        float rgba[4];
        GetTriangleColor(side, c.n, c.f, rgba);
        for (int k = 0; k < 4; k++) EXPECT_NEAR(rgba[k], c.rgba[k], 1e-3f) << c.n.x << " " << c.n.y << " " << c.n.z;
    }
}

// [SECTION] Pictures

// A rounded cube (a smooth blob) about 0.4 view units across in the middle of the view.
constexpr float blobscale = 0.25f;
constexpr float lit = -0.1f, shadow = 0.1f;   // view x = -y of the probe points

TEST_F(SceneDrawTest, LitSideIsBrighterOnBothPaths) {
    KeepFlag keep(shaderok);
    const Frame empty = ReadFrame();
    PutShape(MakeCube(), blobscale, 31);
    for (unsigned char programs : {keep.saved, static_cast<unsigned char>(0)}) {
        shaderok = programs;
        const Frame frame = ReadFrame();
        ASSERT_GT(frame.w, 0);
        SCOPED_TRACE(programs ? "programs" : "colours on the processor");
        EXPECT_NE(frame.Brightness(0, 0), empty.Brightness(0, 0)) << "the shape is drawn";
        EXPECT_GT(frame.Brightness(lit, -lit), frame.Brightness(shadow, -shadow) + 15);
    }
}

// A shape too small for its rounded copy to be drawn is drawn from its detail copy, whose view
// copy is the only one the transfer wrote.
TEST_F(SceneDrawTest, AShapeTooSmallToRoundIsDrawnInDetail) {
    const Frame empty = ReadFrame();
    PutShape(MakeCube(), 0.015f, 31);
    ASSERT_EQ(showtable[0], 1);
    EXPECT_TRUE(round1t[0]->points.empty());
    EXPECT_NE(ReadFrame().Brightness(0, 0), empty.Brightness(0, 0)) << "the shape is drawn";
}

TEST_F(SceneDrawTest, WireShowsBySelectionAndShowMode) {
    struct Case {
        const char* what;
        int mode;
        unsigned char sel;
        bool wire, surface;
    };
    const Case cases[] = {
        {"shape and wire, selected", 2, 95, true, true},
        {"shape and wire, not selected", 2, 31, false, true},
        {"only shape, selected", 0, 95, false, true},
        {"only wire, selected", 1, 95, true, false},
        {"only wire, not selected", 1, 31, true, false},
        {"only wire, faded out but still in showtable", 1, 0, false, false},
    };
    // Without the background cube and the small cube no frame rebuilds the view copies, so a
    // shape that has faded out keeps its showtable.
    mainview.bgshape = 2;
    mainview.smallcube = 0;
    Ticks(16);
    const float background = ReadFrame().Brightness(lit, -lit);
    TurnView();
    PutShape(MakeCube(), blobscale, 31);
    for (const Case& c : cases) {
        SetShowMode(c.mode);
        selected[0] = c.sel;
        ASSERT_NE(showtable[0], 0);
        const Frame frame = ReadFrame();
        EXPECT_EQ(DarkPixels(frame, 0.1f) > 10, c.wire) << c.what;
        EXPECT_EQ(std::fabs(frame.Brightness(lit, -lit) - background) > 10, c.surface) << c.what;
    }
}

TEST_F(SceneDrawTest, WireFadesInUnderTheSurfacesFromOnlyShapeToOnlyWire) {
    // The shape is not selected, so any wire comes from the pass underneath the surfaces.
    mainview.bgshape = 2;
    mainview.smallcube = 0;
    Ticks(16);
    const float background = ReadFrame().Brightness(lit, -lit);
    TurnView();
    PutShape(MakeCube(), blobscale, 31);
    SetShowMode(0);
    EXPECT_EQ(DarkPixels(ReadFrame(), 0.1f), 0);
    mainview.showmode = 1;
    Ticks(12);   // surfaces at level 3, wire at level 12
    const Frame frame = ReadFrame();
    EXPECT_GT(DarkPixels(frame, 0.1f), 10);
    EXPECT_GT(std::fabs(frame.Brightness(lit, -lit) - background), 3) << "the surfaces are still there";
}

// How many pixels around a view-space point are mostly red, and how many mostly green.
void CountMarkerColours(const Frame& frame, const Vec3& p, int& red, int& green) {
    const Pixel c = frame.ToPixel(p.x, p.y);
    red = green = 0;
    for (int y = c.y - 2; y <= c.y + 2; y++)
        for (int x = c.x - 2; x <= c.x + 2; x++) {
            const unsigned char* q = frame.At(x, y);
            red += q[0] > 180 && q[1] < 150;
            green += q[1] > 180 && q[0] < 150;
        }
}

TEST_F(SceneDrawTest, MarkersAreRedOnSharpPointsOnly) {
    TurnView();
    PutShape(MakeCube({1, 7}), blobscale, 95);
    SetShowMode(2);
    const Frame frame = ReadFrame();
    // Corners 1, 4, 5 and 7 face the viewer (5 the nearest); the others are behind the shape.
    for (int i : {1, 4, 5, 7}) {
        int red = 0, green = 0;
        CountMarkerColours(frame, shapest[0]->points[i], red, green);
        const bool sharp = i == 1 || i == 7;
        EXPECT_GT(sharp ? red : green, 0) << "point " << i;
        EXPECT_EQ(sharp ? green : red, 0) << "point " << i;
    }
}

TEST_F(SceneDrawTest, PointerMarkerAndRubberBandWhileDrawing) {
    struct Case {
        const char* what;
        bool space, overpoint;
        bool marker, band;
    };
    const Case cases[] = {
        {"drawing", false, false, true, true},
        {"space bar held", true, false, false, false},
        {"pointer over a point of the shape", false, true, false, false},
    };
    mainview.bgshape = 2;
    Ticks(16);
    // A shape in the middle, the one placed point at the upper left, the pointer at the upper
    // right: the rubber band runs above the shape unless it ends at a point of the shape.
    PutShape(MakeCube(), blobscale, 95);
    const float background = ReadFrame().Brightness(0, 0.3f);
    for (const Case& c : cases) {
        newsign = 1;
        newpoints = {{-0.35f / blobscale, 0.3f / blobscale, 0}};
        gmouse = {0.35f, 0.3f, 0};
        keyspace = c.space ? 1 : 0;
        activepointer = c.overpoint ? &activepoints[7] : nullptr;
        const Frame frame = ReadFrame();
        const unsigned char* p = frame.AtView(0.35f, 0.3f);
        EXPECT_EQ(p[0] > 180 && p[1] > 180 && p[2] < 150, c.marker) << c.what;
        float darkest = background;
        for (float dy = -0.005f; dy <= 0.005f; dy += 0.001f) darkest = std::min(darkest, frame.Brightness(0, 0.3f + dy));
        EXPECT_EQ(darkest < background - 6, c.band) << c.what;
    }
}

// The batched drawing gives the picture of drawing side by side, pixel for pixel: runs of
// equal sides whose back looks like their front, opaque and translucent runs with other back
// colours, sides shown from one face only; on both paths, settled and while fading in.
TEST_F(SceneDrawTest, BatchedSurfacesLookLikeSidesDrawnOneByOne) {
    KeepFlag keepshader(shaderok);
    KeepFlag keeplines(antialiasingok);
    antialiasingok = 0;   // compare the surfaces alone
    auto cube = MakeCube();
    // The view shows sides 0 (z+), 2 (x+) and 5 (y-) in front. Side 0 is shown from the front
    // only; 1 and 2 are a run of translucent sides with another back (the inside of 1 is
    // behind 2); 3 is translucent with its back like its front; 4 and 5 a run of opaque sides
    // with another back and acuity, 5 hiding its front, so the inside shows through it.
    cube->sides[0].visibility = 1;
    for (int s : {1, 2}) {
        SetColor(cube->sides[s].colors.frontlight, 0.2f, 0.9f, 0.2f, 0.6f);
        SetColor(cube->sides[s].colors.backlight, 1, 0, 0, 0.7f);
    }
    SetColor(cube->sides[3].colors.frontlight, 0.9f, 0.9f, 0.1f, 0.4f);
    SetColor(cube->sides[3].colors.backlight, 0.9f, 0.9f, 0.1f, 0.4f);
    for (int s : {4, 5}) {
        SetColor(cube->sides[s].colors.backlight, 0.1f, 0.9f, 0.9f, 1);
        cube->sides[s].colors.frontacuity = 3;
    }
    cube->sides[5].visibility = 2;
    TurnView();
    PutShape(std::move(cube), blobscale, 31);
    SetShowMode(0);
    for (Active& side : activesides) side.highlighted = side.fade = 0;   // no hover outline
    for (unsigned char programs : {keepshader.saved, static_cast<unsigned char>(0)}) {
        shaderok = programs;
        for (unsigned char sel : {31, 27}) {   // settled, and fading (f < 1)
            selected[0] = sel;
            SCOPED_TRACE(std::string(programs ? "programs" : "processor") + (sel == 31 ? ", settled" : ", fading"));
            const Frame batched = DrawInView([] { SceneDraw(mainview); });
            const Frame single = DrawInView([] { DrawSidesOneByOne(RoundedCopy(0), GetFadeOfShape(mainview, 0)); });
            int differ = 0, covered = 0;
            for (size_t k = 0; k < batched.rgba.size(); k += 4) {
                bool same = true;
                for (int c = 0; c < 4; c++) same = same && batched.rgba[k + c] == single.rgba[k + c];
                differ += !same;
                covered += single.rgba[k + 3] != 0;
            }
            EXPECT_GT(covered, 10000) << "the shape is in the picture";
            EXPECT_LE(differ, 0);
        }
    }
}

}  // namespace

namespace {

// [SECTION] Frames in layers

// What can reach the view: beyond means every corner past the same face of the box.
TEST(ViewBox, LeavesOutOnlyWhatLiesWhollyBeyondOneFace) {
    const ViewBox box{1, 0.5f, 2};
    const float nan = std::nanf("");
    struct Case {
        const char* what;
        Vec3 a, b, c;
        bool beyond;
    };
    const Case cases[] = {
        {"inside", {0, 0, 0}, {0.5f, 0, 0}, {0, 0.4f, 0}, false},
        {"across the right edge", {0.9f, 0, 0}, {1.5f, 0, 0}, {1.5f, 0.2f, 0}, false},
        {"right of it", {1.1f, 0, 0}, {1.5f, 0, 0}, {1.5f, 0.2f, 0}, true},
        {"below it", {0, -0.6f, 0}, {3, -0.7f, 0}, {-3, -0.51f, 0}, true},
        {"behind the far plane", {0, 0, -2.5f}, {0.1f, 0, -2.1f}, {0, 0.1f, -3}, true},
        {"round a corner, past two faces", {1.5f, 0, 0}, {0, 0.9f, 0}, {1.5f, 0.9f, 0}, false},
        {"a corner not a number", {nan, 0, 0}, {1.5f, 0, 0}, {1.5f, 0.2f, 0}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(box.Beyond(c.a, c.b, c.c), c.beyond) << c.what;
        EXPECT_EQ(box.Beyond(c.a, c.a), c.a.x > 1 || c.a.y < -0.5f || c.a.z < -2) << c.what << ", its first corner";
    }
}

// Small cubes, some on top of each other, some apart: drawn together where they are apart, the
// picture is that of drawing them one by one. A few dozen, translucent and opaque, with and
// without their wire; and six hundred opaque ones without wire or smoothing lines, whose
// triangles are collected on the geometry threads.
TEST_F(SceneDrawTest, ShapesApartDrawnTogetherLookAsDrawnOneByOne) {
    struct Case {
        const char* what;
        int cubes;
        bool mixed;
    };
    KeepFlag keeplines(antialiasingok);
    for (const Case& c : {Case{"40 cubes of both kinds", 40, true}, Case{"600 opaque cubes", 600, false}}) {
        SCOPED_TRACE(c.what);
        antialiasingok = c.mixed ? keeplines.saved : 0;
        ResetScene();
        ResetView();
        TurnView();
        unsigned seed = 7;
        const auto next = [&seed] {
            seed = seed * 1103515245u + 12345u;
            return static_cast<float>((seed >> 16) % 1000) / 1000;
        };
        const float size = c.mixed ? 0.06f : 0.03f;
        for (int k = 0; k < c.cubes; k++) {
            auto cube = MoveShape(MakeCube(), {next() * 2 - 1, next() * 2 - 1, next() - 0.5f}, {size, size, size});
            if (c.mixed && k % 3 == 0)
                for (Side& side : cube->sides) SetColor(side.colors.frontlight, 0.9f, 0.3f, 0.2f, 0.5f);
            AddShape(std::move(cube));
        }
        mainview.scale = 0.4f;
        TransferAllShape();
        SetActives();
        for (int k = 0; k < shapenumber(); k++) selected[k] = c.mixed && k % 2 ? 95 : 31;
        SetShowMode(2);
        const Frame together = DrawInView([] { SceneDrawBase(mainview, true); });
        const Frame alone = DrawInView([] { SceneDrawBase(mainview, false); });
        int covered = 0, differ = 0;
        for (size_t k = 0; k < together.rgba.size(); k += 4) {
            covered += alone.rgba[k + 3] != 0;
            differ += !std::equal(&together.rgba[k], &together.rgba[k] + 4, &alone.rgba[k]);
        }
        EXPECT_GT(covered, 2000);
        EXPECT_EQ(differ, 0);
    }
}

// A frame asked for by hover fades alone draws the highlights over the kept base, and an
// expose copies the last frame: both give the full frame's picture, pixel for pixel. Two
// cubes overlap, the nearer translucent, so that the highlights of the farther one are partly
// hidden and partly seen through it; a stripe, a point, a side and a cube wall fade.
TEST_F(SceneDrawTest, HighlightFramesAndExposesGiveTheFullFramesPicture) {
    TurnView();
    PutShape(MakeCube(), blobscale, 95);
    auto nearer = MoveShape(MakeCube(), {0.4f, 0.3f, 1.5f}, {1, 1, 1});
    for (Side& side : nearer->sides) SetColor(side.colors.frontlight, 0.2f, 0.4f, 0.9f, 0.5f);
    PutShape(std::move(nearer), blobscale, 95);
    SetShowMode(2);
    Ticks(16);
    std::vector<Active*> fading = {RecordOfElement(ACTIVE_STRIPE, 0, 3), RecordOfElement(ACTIVE_POINT, 0, 5),
                                   RecordOfElement(ACTIVE_SIDE, 0, 2)};
    for (Active& wall : activebgcube)
        if (wall.pickable) {
            fading.push_back(&wall);
            break;
        }
    ASSERT_EQ(fading.size(), 4u);
    const Frame still = ReadFrame();
    for (int level : {15, 6}) {
        SCOPED_TRACE("fade " + std::to_string(level));
        for (Active* record : fading) {
            ASSERT_NE(record, nullptr);
            record->fade = static_cast<unsigned char>(level);
            WatchHover(*record);
        }
        rdstate = markframe;
        Frame marks;
        ASSERT_TRUE(ReadBackFrame(drawingarea, marks.rgba, marks.w, marks.h, false));
        EXPECT_EQ(LastFrameKind(), FRAME_HIGHLIGHTS);
        rdstate = 0;
        Frame copy;
        ASSERT_TRUE(ReadBackFrame(drawingarea, copy.rgba, copy.w, copy.h, false));
        EXPECT_EQ(LastFrameKind(), FRAME_COPY);
        const Frame full = ReadFrame();
        EXPECT_EQ(LastFrameKind(), FRAME_FULL);
        int changed = 0, differ = 0, copied = 0;
        for (size_t k = 0; k < full.rgba.size(); k += 4) {
            changed += !std::equal(&full.rgba[k], &full.rgba[k] + 3, &still.rgba[k]);
            differ += !std::equal(&full.rgba[k], &full.rgba[k] + 4, &marks.rgba[k]);
            copied += !std::equal(&full.rgba[k], &full.rgba[k] + 4, &copy.rgba[k]);
        }
        EXPECT_GT(changed, 100) << "the highlights show";
        EXPECT_EQ(differ, 0);
        EXPECT_EQ(copied, 0);
    }
    for (Active* record : fading) record->fade = 0;
}

}  // namespace
