// Frame benchmarks: the frames the window draws of a scene as a user sees it, beside a bare
// glDrawArrays of the same triangles with their normals, in the same context and the same run.
//
// The scenes: the torus of 1000 x 500 quads (1M source triangles; and its 400 x 125 sibling of
// 100k), shown as a user shows it: the view centre on the top of its tube, zoomed in by wheel
// steps until its rounded copy is drawn (showtable 2), the camera on its surface (as a click on
// a side puts it), every element pickable, the shape selected with its wire, the pointer over a
// side and its highlight faded in; and 10,000 small cubes on a 100 x 100 grid, every one in view
// (so small that each is drawn from its master copy, which leaves it unpickable).
// Each benchmark is named by the scene's source triangles and the triangles the frame draws.
//
// Needs a display with OpenGL (run under Xvfb with LIBGL_ALWAYS_SOFTWARE=1) and the working
// directory of the program for the marker pictures (icons/). The view is a bare GtkGLExt
// drawing area of 1024 x 768 pixels set up by InitGl and ConfigGl, drawn by the expose handler
// (ReDraw) as the window's area is. Everything runs on the calling thread (the program draws on
// its one thread; the renderer's own threads are Mesa's).
//
// [SECTION] The view and the scene
// [SECTION] Bare draw
// [SECTION] Frame benchmarks
// [SECTION] Core benchmarks
// [SECTION] Entry
#include <GL/glew.h>

#include <benchmark/benchmark.h>
#include <gtk/gtk.h>
#include <gtk/gtkgl.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/reset.h"
#include "edit/active.h"
#include "edit/rebuild.h"
#include "generate.h"
#include "render/gl.h"
#include "render/scenedraw.h"
#include "scene/scene.h"
#include "scene/tree.h"
#include "scene/undo.h"
#include "support/builders.h"
#include "support/measure.h"
#include "view/grid.h"
#include "view/timer.h"
#include "view/view.h"

namespace {

// [SECTION] The view and the scene

constexpr int areawidth = 1024, areaheight = 768;
GtkWidget* area = nullptr;

void Pump() {
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
}

bool MakeView() {
    GdkGLConfig* config = GetGlConfig();
    if (!config) return false;
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    area = gtk_drawing_area_new();
    gtk_widget_set_size_request(area, areawidth, areaheight);
    gtk_widget_set_gl_capability(area, config, nullptr, TRUE, GDK_GL_RGBA_TYPE);
    g_signal_connect_after(area, "realize", G_CALLBACK(InitGl), nullptr);
    g_signal_connect(area, "configure_event", G_CALLBACK(ConfigGl), nullptr);
    gtk_container_add(GTK_CONTAINER(window), area);
    gtk_widget_show_all(window);
    for (int k = 0; k < 500 && (!GTK_WIDGET_REALIZED(area) || width == 0); k++) {
        Pump();
        g_usleep(2000);
    }
    return GTK_WIDGET_REALIZED(area) && width > 0;
}

bool BeginGl() {
    return gdk_gl_drawable_gl_begin(gtk_widget_get_gl_drawable(area), gtk_widget_get_gl_context(area));
}
void EndGl() { gdk_gl_drawable_gl_end(gtk_widget_get_gl_drawable(area)); }

enum SceneKind { TORUS = 0, CUBES = 1 };

// The scene of `kind` with `source` source triangles in the view as described at the top; built
// once per scene (the 1M rounded copy takes seconds), the camera and the pointer set again on
// every call. Returns what is not as it should be (a shape not drawn as described, no side
// under the pointer), or nullptr.
int currentkind = -1, currentsource = 0;
const char* ShowScene(int kind, int source) {
    const int w = width, h = height;
    if (kind == TORUS) {
        // Opened, zoomed in and looked at as a user does (generate.h), in a view of this size.
        if (currentkind != kind || currentsource != source) ShowTorusInDetail(source, 0);
        ResetView();
        width = w;
        height = h;
        LookAtTorusInDetail(source);
    } else {
        if (currentkind != kind || currentsource != source) {
            ResetCoreGlobals();
            width = w;
            height = h;
            // 100 x 100 cubes of edge 2, 3 apart: the whole grid spans 300 model units. Opened
            // as the reader installs a scene: filed in the tree, selected, the tables built.
            for (int k = 0; k < source / 12; k++) {
                auto cube = MakeCube();
                const Vec3 offset = {3.0f * static_cast<float>(k % 100 - 50), 3.0f * static_cast<float>(k / 100 - 50), 0};
                for (Vec3& p : cube->points) p = {p.x + offset.x, p.y + offset.y, p.z};
                AddShape(std::move(cube));
                AddTreeIter(0, TREE_SHAPE, "cube");
            }
            RebuildScene(CHANGE_COMPLETE);
        }
        ResetView();
        width = w;
        height = h;
        mainview.position = {-1.5f, -1.5f, 0};
        mainview.scale = 0.95f / 300;
        RebuildView();
        SettleFades();
    }
    currentkind = kind;
    currentsource = source;
    for (int t : showtable)
        if (t != (kind == TORUS ? 2 : 1)) return kind == TORUS ? "the torus is not drawn rounded" : "a cube is not drawn";
    // Shapes drawn from their master copies are not pickable: over the cubes the pointer finds
    // nothing.
    if (kind == TORUS && !PointerOver(ACTIVE_SIDE)) return "no side under the pointer";
    if (kind == CUBES) {
        mouse = {0.01f, 0.01f, 0};
        SearchActive();
    }
    SettleFades();
    return nullptr;
}

// The triangles the frame draws (those of the copies showtable names) whose centroid lies in
// the view box and its depth (the others are clipped).
double TrianglesInView() {
    float x = 0, y = 0;
    GetViewExtents(x, y);
    double inview = 0;
    for (int i = 0; i < shapenumber(); i++) {
        if (showtable[i] == 0) continue;
        const DrawnShape shape = ShownCopy(i);
        for (const Triangle& t : shape.triangles) {
            Vec3 c;
            for (int k = 0; k < 3; k++) {
                c.x += shape.points[t.points[k]].x / 3;
                c.y += shape.points[t.points[k]].y / 3;
                c.z += shape.points[t.points[k]].z / 3;
            }
            inview += c.x > -x && c.x < x && c.y > -y && c.y < y && c.z > -2 && c.z < 2;
        }
    }
    return inview;
}

// [SECTION] Bare draw

// Positions and normals of every triangle corner of the copies the frame draws, in triangle
// order.
std::vector<float> barevertices;
void MakeBareVertices() {
    barevertices.clear();
    for (int i = 0; i < shapenumber(); i++) {
        if (showtable[i] == 0) continue;
        const DrawnShape shape = ShownCopy(i);
        for (const Triangle& t : shape.triangles)
            for (int k = 0; k < 3; k++) {
                const Vec3& p = shape.points[t.points[k]];
                const Vec3& n = shape.normals[t.normals[k]];
                barevertices.insert(barevertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
            }
    }
}

// One glDrawArrays of all triangles through the lit-surface programs, lights 0 and 1 carrying
// the default side colours with face sign +1: what the scene drawing does, without anything
// around it.
void BareDraw() {
    UseLitPrograms(true);
    glEnable(GL_LIGHTING);
    const ColorBlock c;
    glLightfv(GL_LIGHT0, GL_DIFFUSE, c.frontlight);
    glLightfv(GL_LIGHT0, GL_SPECULAR, c.frontshadow);
    glLightfv(GL_LIGHT1, GL_DIFFUSE, c.backlight);
    glLightfv(GL_LIGHT1, GL_SPECULAR, c.backshadow);
    const float ambient[4] = {c.frontacuity, c.backacuity, 1, 1};
    glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glVertexPointer(3, GL_FLOAT, 6 * sizeof(float), barevertices.data());
    glNormalPointer(GL_FLOAT, 6 * sizeof(float), barevertices.data() + 3);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(barevertices.size() / 6));
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisable(GL_LIGHTING);
    UseLitPrograms(false);
}

// The wire of every shape that shows one, as plain arrays: its stripes' segments (x y z and
// black), its triangle edges (x y z) and a marker quad per point (x y z s t and the point
// colour), with the window's lifts and marker size; what the wire drawing sends, without the
// per-shape and per-element work that builds it.
struct BareWire {
    std::vector<float> stripes, edges, markers;
};
BareWire barewire;
void MakeBareWire() {
    barewire = {};
    const float m = 4.0f / static_cast<float>(std::min(width, height)), h = m / 2;
    for (int i = 0; i < shapenumber(); i++) {
        if (showtable[i] == 0 || (selected[i] & 64) == 0) continue;
        const DrawnShape wire = DetailCopy(i);
        for (const Stripe& stripe : wire.stripes)
            for (size_t k = 1; k < stripe.points.size(); k++)
                for (int end : {stripe.points[k - 1], stripe.points[k]}) {
                    const Vec3& p = wire.points[end];
                    barewire.stripes.insert(barewire.stripes.end(), {p.x, p.y, p.z + 0.024f, 0, 0, 0, 1});
                }
        for (const Edge& edge : wire.edges)
            for (int end : edge.points) {
                const Vec3& p = wire.points[end];
                barewire.edges.insert(barewire.edges.end(), {p.x, p.y, p.z + 0.012f});
            }
        for (const Vec3& p : wire.points) {
            const float z = p.z + 0.024f;
            barewire.markers.insert(barewire.markers.end(), {p.x - h, p.y + h, z, 0, 0, 1, 0.4f, 0.4f, 1,
                                                             p.x + h, p.y + h, z, 1, 0, 1, 0.4f, 0.4f, 1,
                                                             p.x + h, p.y - h, z, 1, 1, 1, 0.4f, 0.4f, 1,
                                                             p.x - h, p.y - h, z, 0, 1, 1, 0.4f, 0.4f, 1});
        }
    }
}

// Three glDrawArrays of the bare wire in the wire's states: coloured lines, thin lines, and
// textured quads.
void BareWireDraw() {
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_FLOAT, 7 * sizeof(float), barewire.stripes.data());
    glColorPointer(4, GL_FLOAT, 7 * sizeof(float), barewire.stripes.data() + 3);
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(barewire.stripes.size() / 7));
    glDisableClientState(GL_COLOR_ARRAY);
    glLineWidth(0.5f);
    glColor4f(0.1f, 0.1f, 0.3f, 1.0f);
    glVertexPointer(3, GL_FLOAT, 3 * sizeof(float), barewire.edges.data());
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(barewire.edges.size() / 3));
    glLineWidth(1.0f);
    glBindTexture(GL_TEXTURE_2D, textidpont);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_TEXTURE_2D);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_FLOAT, 9 * sizeof(float), barewire.markers.data());
    glTexCoordPointer(2, GL_FLOAT, 9 * sizeof(float), barewire.markers.data() + 3);
    glColorPointer(4, GL_FLOAT, 9 * sizeof(float), barewire.markers.data() + 5);
    glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(barewire.markers.size() / 9));
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisable(GL_TEXTURE_2D);
}

using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// The bare draw from a cleared buffer to glFinish, with the bare wire after it when `wire`;
// seconds.
double TimeBareDraw(bool wire = false) {
    if (!BeginGl()) return 0;
    const auto t0 = Clock::now();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    BareDraw();
    if (wire) BareWireDraw();
    glFinish();
    const double seconds = Seconds(t0, Clock::now());
    EndGl();
    return seconds;
}

// The window's frame: the expose handler, then glFinish, so that the renderer's work is in it.
void Expose() {
    ReDraw(area, nullptr, nullptr);
    if (BeginGl()) {
        glFinish();
        EndGl();
    }
}

// [SECTION] Frame benchmarks

// The bare draw, taken beside every eighth frame (a frame of the highlights alone is a
// hundredth of it): its mean.
// With `wire`, also the bare draw of the triangles and the bare wire together.
struct BareDraws {
    bool wire = false;
    double sum = 0, wiresum = 0;
    int calls = 0, taken = 0;
    void Take() {
        if (calls++ % 8 != 0) return;
        sum += TimeBareDraw();
        if (wire) wiresum += TimeBareDraw(true);
        taken++;
    }
    double Mean() const { return taken > 0 ? sum / taken : 0; }
    double WireMean() const { return taken > 0 ? wiresum / taken : 0; }
};

// What every frame benchmark reports beside its time: the scene's sizes, the bare draw of its
// triangles in the same run and frame / bare; `frame` the frames' time in all, `frames` how many.
void Report(benchmark::State& state, const BareDraws& bare, double frame, double frames) {
    CountSceneSizes(state.counters);
    state.counters["in_view"] = TrianglesInView();
    state.counters["bare_ms"] = bare.Mean() * 1e3;
    state.counters["ratio"] = bare.Mean() > 0 && frames > 0 ? frame / frames / bare.Mean() : 0;
    if (!bare.wire) return;
    state.counters["bare_with_wire_ms"] = bare.WireMean() * 1e3;
    state.counters["ratio_with_wire"] = bare.WireMean() > 0 && frames > 0 ? frame / frames / bare.WireMean() : 0;
}

// Runs `frame` once per iteration, timed from its start to its end, with the bare draw taken
// (untimed) before every eighth; returns the frames' time in all.
template <typename Frame>
double TimeFrames(benchmark::State& state, BareDraws& bare, Frame frame) {
    double total = 0;
    for (auto _ : state) {
        bare.Take();
        const auto t0 = Clock::now();
        frame();
        const double seconds = Seconds(t0, Clock::now());
        state.SetIterationTime(seconds);
        total += seconds;
    }
    return total;
}

bool Start(benchmark::State& state, int kind, int source) {
    if (const char* wrong = ShowScene(kind, source)) {
        state.SkipWithError(wrong);
        return false;
    }
    MakeBareVertices();
    return true;
}

// SceneDraw alone: look 0 the surfaces only, 1 the window's look (surfaces and the selected
// shape's wire), 2 the window's look with the colours computed on the processor. With the wire
// the bare draw of the triangles and the bare wire together stands beside it too
// (ratio_with_wire).
void BM_SceneDraw(benchmark::State& state, int kind, int source, int look) {
    if (!Start(state, kind, source)) return;
    if (look == 0) {
        mainview.showmode = 0;
        mainview.showwire = 0;
    }
    const unsigned char programs = shaderok;
    if (look == 2) shaderok = 0;
    BareDraws bare;
    if (look != 0) {
        MakeBareWire();
        bare.wire = true;
    }
    double frame = 0;
    for (auto _ : state) {
        bare.Take();
        if (!BeginGl()) break;
        const auto t0 = Clock::now();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        SceneDraw(mainview);
        glFinish();
        const double seconds = Seconds(t0, Clock::now());
        EndGl();
        state.SetIterationTime(seconds);
        frame += seconds;
    }
    shaderok = programs;
    Report(state, bare, frame, static_cast<double>(state.iterations()));
}

// A frame through the expose handler, after one whole frame, with rdstate as `asked` leaves it:
// - 1 (BM_FullFrame), as every change of the view or the scene asks: the background, the
//   shapes, the highlights and the aids in front;
// - markframe (BM_HighlightFrame), as every tick of a highlight's fade asks: the highlights,
//   drawing marks and aids in front over the kept base;
// - 0 (BM_Expose), an unchanged view drawn again (the window redraws so when it is uncovered).
void ExposeAsked(benchmark::State& state, int kind, int source, int asked) {
    if (!Start(state, kind, source)) return;
    rdstate |= 1;
    Expose();
    BareDraws bare;
    const double frame = TimeFrames(state, bare, [asked] {
        rdstate |= asked;
        Expose();
    });
    Report(state, bare, frame, static_cast<double>(state.iterations()));
    if (asked == 0) state.counters["searches"] = 0;
    state.counters["kind"] = LastFrameKind();
}

void BM_FullFrame(benchmark::State& state, int kind, int source) { ExposeAsked(state, kind, source, 1); }
void BM_HighlightFrame(benchmark::State& state, int kind, int source) { ExposeAsked(state, kind, source, markframe); }
void BM_Expose(benchmark::State& state, int kind, int source) { ExposeAsked(state, kind, source, 0); }

// A pointer motion over the shape and the frame after it: the motion handler's pick
// (SearchActive, with the grid snap) at a point 0.001 view units from the last, then the frame.
void BM_PointerMoveFrame(benchmark::State& state, int kind, int source) {
    if (!Start(state, kind, source)) return;
    const Vec3 at = mouse;
    const unsigned long long searches = picksearches;
    BareDraws bare;
    int moves = 0;
    const double frame = TimeFrames(state, bare, [&] {
        mouse = {at.x + static_cast<float>(moves++ % 2) * 0.001f, at.y, 0};
        SearchActive();
        SetGradientMouse();
        Expose();
    });
    const double n = static_cast<double>(state.iterations());
    Report(state, bare, frame, n);
    state.counters["searches"] = n > 0 ? static_cast<double>(picksearches - searches) / n : 0;
}

// The pointer moved from one side to another, and everything the window then draws until the
// highlights have faded: one tick of the 32 ms timer (TimeLoop's TimeStep) after another, and
// a frame after each tick that requests one. Only the highlight changes in these frames. The
// time is per frame; `frames` is the frames one move sets off and `fade_ms` their sum.
void BM_HighlightFade(benchmark::State& state, int kind, int source) {
    if (!Start(state, kind, source)) return;
    const Vec3 home = mouse;
    const Active* first = activepointer;
    // A second place, over another side, a little away.
    Vec3 other = home;
    for (int k = 1; k < 200; k++) {
        mouse = {home.x + 0.003f * static_cast<float>(k), home.y, 0};
        SearchActive();
        if (activepointer && activepointer != first && activepointer->kind == ACTIVE_SIDE) {
            other = mouse;
            break;
        }
    }
    mouse = home;
    SearchActive();
    SettleFades();
    if (other.x == home.x) {
        state.SkipWithError("no second side beside the first");
        return;
    }
    BareDraws bare;
    double frame = 0, frames = 0;
    int moves = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        mouse = moves++ % 2 ? home : other;
        SearchActive();
        SetGradientMouse();
        int drawn = 0;
        for (int tick = 0; tick < 40; tick++) {
            if (!TimeStep()) continue;
            Expose();
            drawn++;
        }
        rdstate = 0;
        const double seconds = Seconds(t0, Clock::now());
        state.SetIterationTime(drawn > 0 ? seconds / drawn : seconds);
        frame += seconds;
        frames += drawn;
        bare.Take();
    }
    const double n = static_cast<double>(state.iterations());
    Report(state, bare, frame, frames);
    state.counters["frames"] = n > 0 ? frames / n : 0;
    state.counters["fade_ms"] = n > 0 ? frame / n * 1e3 : 0;
}

// A wheel step about the pointer over the shape (ChangeScale, in and out in turn, as the scroll
// handler calls it) and the frame the next tick draws.
void BM_ZoomStepFrame(benchmark::State& state, int kind, int source) {
    if (!Start(state, kind, source)) return;
    BareDraws bare;
    int steps = 0;
    const double frame = TimeFrames(state, bare, [&steps] {
        ChangeScale(steps++ % 2 ? 0 : 1);
        rdstate |= 1;
        if (TimeStep()) Expose();
        rdstate = 0;
    });
    Report(state, bare, frame, static_cast<double>(state.iterations()));
}

// [SECTION] Core benchmarks

// TransferAllShape alone, made to rebuild every time: the cost of a frame in which the camera
// moved (a glide, a drag). A frame in which nothing the copies follow changed skips it.
void BM_ViewTransfer(benchmark::State& state) {
    if (const char* wrong = ShowScene(TORUS, static_cast<int>(state.range(0)))) {
        state.SkipWithError(wrong);
        return;
    }
    for (auto _ : state) {
        ForgetViewTransfer();
        const auto t0 = Clock::now();
        TransferAllShape();
        state.SetIterationTime(Seconds(t0, Clock::now()));
    }
}
BENCHMARK(BM_ViewTransfer)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->ArgNames({"source"})
    ->Arg(100000)
    ->Arg(1000000);

// Args: source triangles, visit (0 the timer's tick, 1 a tick's old walk over every active
// record beside it). One timer tick of an untouched scene: every fade settled, nothing under
// the pointer. The tick steps only the records that fade; the walk is what it did before.
void BM_IdleTick(benchmark::State& state) {
    if (const char* wrong = ShowScene(TORUS, static_cast<int>(state.range(0)))) {
        state.SkipWithError(wrong);
        return;
    }
    mouse = {5, 5, 0};
    SearchActive();
    SettleFades();
    for (auto _ : state) {
        if (state.range(1) == 0) {
            benchmark::DoNotOptimize(TimeStep());
        } else {
            bool changed = false;
            const auto step = [&changed](Active& a) {
                if (a.highlighted ? a.fade < 15 : a.fade > 0) changed = true;
            };
            for (Active& a : activebgcube) step(a);
            for (Active& a : activepoints) step(a);
            for (Active& a : activestripes) step(a);
            for (Active& a : activesides) step(a);
            benchmark::DoNotOptimize(changed);
        }
    }
    state.counters["records"] = activepointnumber() + activestripenumber() + activesidenumber();
}
BENCHMARK(BM_IdleTick)
    ->Unit(benchmark::kMicrosecond)
    ->ArgNames({"source", "walk"})
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->Args({1000000, 0})
    ->Args({1000000, 1});

// Args: shapes, order (0 GetDrawOrder, 1 the plain selection sort it replaces, on the same
// depths). The far-to-near order of many small shapes, every one drawn, depths from a few
// values so that ties are common.
void BM_DrawOrder(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    ResetScene();
    currentkind = -1;
    for (int k = 0; k < n; k++) {
        auto shape = std::make_unique<Shape>();
        shape->points = {{0, 0, 0}};
        AddShape(std::move(shape));
    }
    unsigned seed = 3;
    for (int k = 0; k < n; k++) {
        seed = seed * 1103515245u + 12345u;
        showtable[k] = 2;
        shapest[k]->center.z = static_cast<float>((seed >> 16) % 64) / 32 - 1;
    }
    for (auto _ : state) {
        if (state.range(1) == 0) {
            benchmark::DoNotOptimize(GetDrawOrder());
        } else {
            std::vector<int> order(n);
            std::vector<float> z(n);
            for (int k = 0; k < n; k++) order[k] = k, z[k] = shapest[k]->center.z;
            for (int p = 0; p < n; p++) {
                int best = p;
                for (int q = p + 1; q < n; q++)
                    if (z[q] < z[best]) best = q;
                std::swap(order[p], order[best]);
                std::swap(z[p], z[best]);
            }
            benchmark::DoNotOptimize(order);
        }
    }
    ResetScene();
}
BENCHMARK(BM_DrawOrder)
    ->Unit(benchmark::kMillisecond)
    ->ArgNames({"shapes", "plain"})
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Args({100000, 0});

// The frame benchmarks of every scene, named by the scene, its source triangles and the
// triangles its frames draw (each checked when the scene is built: the counters give them).
void RegisterFrames() {
    struct SceneSpec {
        int kind, source;
        const char* name;
    };
    const SceneSpec scenes[] = {
        {TORUS, 100000, "torus/source:100000/drawn:900000"},
        {TORUS, 1000000, "torus/source:1000000/drawn:9000000"},
        {CUBES, 120000, "cubes:10000/source:120000/drawn:120000"},
    };
    const auto timed = [](benchmark::internal::Benchmark* b, double seconds) {
        b->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(seconds);
    };
    for (const SceneSpec& s : scenes) {
        const std::string name = s.name;
        const double seconds = s.source >= 1000000 ? 4.0 : 1.0;
        for (int look = 0; look < 3; look++) {
            static const char* looks[] = {"surfaces", "window_look", "processor_colours"};
            timed(benchmark::RegisterBenchmark(("BM_SceneDraw/" + name + "/" + looks[look]).c_str(),
                                               BM_SceneDraw, s.kind, s.source, look),
                  seconds);
        }
        timed(benchmark::RegisterBenchmark(("BM_FullFrame/" + name).c_str(), BM_FullFrame, s.kind, s.source), seconds);
        timed(benchmark::RegisterBenchmark(("BM_HighlightFrame/" + name).c_str(), BM_HighlightFrame, s.kind, s.source),
              seconds);
        timed(benchmark::RegisterBenchmark(("BM_Expose/" + name).c_str(), BM_Expose, s.kind, s.source), seconds);
        timed(benchmark::RegisterBenchmark(("BM_PointerMoveFrame/" + name).c_str(), BM_PointerMoveFrame, s.kind,
                                           s.source),
              seconds);
        timed(benchmark::RegisterBenchmark(("BM_ZoomStepFrame/" + name).c_str(), BM_ZoomStepFrame, s.kind, s.source),
              seconds);
        if (s.kind != TORUS) continue;   // nothing to highlight among the cubes
        benchmark::RegisterBenchmark(("BM_HighlightFade/" + name).c_str(), BM_HighlightFade, s.kind, s.source)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(s.source >= 1000000 ? 1 : 4);
    }
}

}  // namespace

// [SECTION] Entry

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (!gtk_init_check(&argc, &argv) || !gtk_gl_init_check(&argc, &argv) || !MakeView()) {
        std::fprintf(stderr, "bench_frame needs a display with OpenGL\n");
        return 1;
    }
    std::printf("view %d x %d, programs %s, separate alpha blending %s; one thread draws\n", width, height,
                shaderok ? "yes" : "no", antialiasingok ? "yes" : "no");
    RegisterFrames();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
