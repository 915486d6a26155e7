// Frame benchmarks: drawing 100k and 1M rounded triangles (one torus, or 100 tori) in the view,
// beside a bare glDrawArrays of the same triangles with the same GL state, in the same run.
//
// Needs a display with OpenGL (run under Xvfb with LIBGL_ALWAYS_SOFTWARE=1) and the working
// directory of the program for the marker pictures (icons/). The view is a bare GtkGLExt
// drawing area of 1024 x 768 pixels set up by InitGl and ConfigGl.
//
// [SECTION] The view and the scene
// [SECTION] Bare draw
// [SECTION] Benchmarks
// [SECTION] Entry
#include <GL/glew.h>

#include <benchmark/benchmark.h>
#include <gtk/gtk.h>
#include <gtk/gtkgl.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "edit/active.h"
#include "generate.h"
#include "render/gl.h"
#include "render/scenedraw.h"
#include "scene/scene.h"
#include "scene/undo.h"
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

// `source` triangles in `shapes` closed tori, rounded to 9 x source, all drawn rounded
// (showtable 2), which needs about 1e-4 view units squared per source triangle of a shape's
// bounding circle. One torus: centred on its tube at scale 1.5, the tube fills the view;
// at 111k source triangles its view radius must exceed 3.33, so only a few per cent of its
// triangles fall in the view. 100 tori: a 10 x 10 grid of overlapping tori at scale 0.125,
// every one wholly in the view. Built once per scene: the 1M rounded copies take seconds.
int currentsource = 0, currentshapes = 0;
void ShowTori(int source, int shapes) {
    if (currentsource != source || currentshapes != shapes) {
        DelPuffer();
        ResetScene();
        for (int k = 0; k < shapes; k++) {
            auto torus = MakeTorusOfTriangles(source / shapes);
            const Vec3 offset = shapes == 1 ? Vec3{} : Vec3{(k % 10 - 4.5f) * 1.0f, (k / 10 - 4.5f) * 0.8f, 0};
            for (Vec3& p : torus->points) p = {p.x + offset.x, p.y + offset.y, p.z};
            AddShape(std::move(torus));
        }
        currentsource = source;
        currentshapes = shapes;
    }
    const int w = width, h = height;
    ResetView();
    width = w;
    height = h;
    mainview.position = shapes == 1 ? Vec3{2, 0, 0} : Vec3{};
    mainview.scale = shapes == 1 ? 1.5f : 0.125f;
    TransferAllShape();
    SetActives();
}

// Settles the view: show mode and every shape's selected byte (31 shown, 95 shown and
// selected).
void SetLook(int showmode, unsigned char sel) {
    mainview.showmode = showmode;
    mainview.showshape = showmode == 1 ? 0 : 15;
    mainview.showwire = showmode == 0 ? 0 : 15;
    for (unsigned char& s : selected) s = sel;
}

bool AllRounded() {
    for (int t : showtable)
        if (t != 2) return false;
    return true;
}

// Triangles of the rounded copies, and those whose centroid lies in the view box (the rest
// are clipped).
void CountTriangles(double& all, double& inview) {
    float x = 0, y = 0;
    GetViewExtents(x, y);
    all = inview = 0;
    for (int i = 0; i < shapenumber(); i++)
        for (const Triangle& t : round1[i]->triangles) {
            const std::vector<Vec3>& points = round1t[i]->points;
            Vec3 c;
            for (int k = 0; k < 3; k++) {
                c.x += points[t.points[k]].x / 3;
                c.y += points[t.points[k]].y / 3;
            }
            all += 1;
            inview += c.x > -x && c.x < x && c.y > -y && c.y < y;
        }
}

// [SECTION] Bare draw

// Positions and normals of every triangle corner of the rounded view copies (their triangles
// are the rounded copies'), in triangle order.
std::vector<float> barevertices;
void MakeBareVertices() {
    barevertices.clear();
    for (int i = 0; i < shapenumber(); i++)
        for (const Triangle& t : round1[i]->triangles)
            for (int k = 0; k < 3; k++) {
                const Vec3& p = round1t[i]->points[t.points[k]];
                const Vec3& n = round1t[i]->normals[t.normals[k]];
                barevertices.insert(barevertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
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

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// [SECTION] Benchmarks

enum Look { SURFACES = 0, SURFACES_AND_WIRE = 1, FLAT = 2, FULL_FRAME = 3, POINTER_FRAME = 4 };

// Args: source triangles, shapes, look. Each iteration draws the bare triangles and then the frame,
// each from a cleared buffer and finished (glFinish, or the read-back of ReadBackFrame); the
// frame is what is timed, the bare draw is reported beside it.
void BM_Frame(benchmark::State& state) {
    const int source = static_cast<int>(state.range(0));
    const int shapes = static_cast<int>(state.range(1));
    const Look look = static_cast<Look>(state.range(2));
    ShowTori(source, shapes);
    if (look == SURFACES || look == FLAT) SetLook(0, 31);
    else SetLook(2, 95);
    // The pointer over the middle of the view, on the shapes; every frame it moves a little,
    // and the motion handler's pick is part of the frame.
    mouse = {0, 0, 0};
    SearchActive();
    if (look == POINTER_FRAME && !activepointer) {
        state.SkipWithError("nothing under the pointer");
        return;
    }
    if (!AllRounded()) {
        state.SkipWithError("a torus is not drawn rounded");
        return;
    }
    MakeBareVertices();
    const unsigned char programs = shaderok;
    if (look == FLAT) shaderok = 0;
    std::vector<unsigned char> rgba;
    int w = 0, h = 0;
    double bare = 0, frame = 0;
    const unsigned long long searchesbefore = picksearches;
    int moves = 0;
    for (auto _ : state) {
        if (!BeginGl()) {
            state.SkipWithError("no GL context");
            break;
        }
        const auto t0 = std::chrono::steady_clock::now();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        BareDraw();
        glFinish();
        const auto t1 = std::chrono::steady_clock::now();
        if (look == POINTER_FRAME) {
            mouse = {(moves++ % 2) * 0.001f, 0, 0};
            SearchActive();
        }
        if (look != FULL_FRAME && look != POINTER_FRAME) {
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            SceneDraw(mainview);
            glFinish();
        }
        EndGl();
        if (look == FULL_FRAME || look == POINTER_FRAME) ReadBackFrame(area, rgba, w, h);
        const auto t2 = std::chrono::steady_clock::now();
        state.SetIterationTime(Seconds(t1, t2));
        bare += Seconds(t0, t1);
        frame += Seconds(t1, t2);
    }
    shaderok = programs;
    const double n = static_cast<double>(state.iterations());
    double all = 0, inview = 0;
    CountTriangles(all, inview);
    state.counters["triangles"] = all;
    state.counters["in_view"] = inview;
    state.counters["bare_ms"] = n > 0 ? bare / n * 1e3 : 0;
    state.counters["ratio"] = bare > 0 ? frame / bare : 0;
    state.counters["searches"] = n > 0 ? static_cast<double>(picksearches - searchesbefore) / n : 0;
}

void Sizes(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);
    b->ArgNames({"source", "shapes", "look"});
    for (int shapes : {1, 100})
        for (int source : {11100, 111000})
            for (int look : {SURFACES, SURFACES_AND_WIRE, FLAT, FULL_FRAME, POINTER_FRAME})
                b->Args({source, shapes, look});
}
BENCHMARK(BM_Frame)->Apply(Sizes);

// Args: source triangles, shapes. TransferAllShape alone, made to rebuild every time: the
// cost of a frame in which the camera moved (a glide, a drag). A frame in which nothing the
// copies follow changed skips the rebuild.
void BM_ViewTransfer(benchmark::State& state) {
    ShowTori(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        ForgetViewTransfer();
        const auto t0 = std::chrono::steady_clock::now();
        TransferAllShape();
        state.SetIterationTime(Seconds(t0, std::chrono::steady_clock::now()));
    }
}
BENCHMARK(BM_ViewTransfer)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->ArgNames({"source", "shapes"})
    ->Args({11100, 1})
    ->Args({111000, 1})
    ->Args({111000, 100});

// Args: source triangles, visit (0 the timer's tick, 1 a tick's old walk over every active
// record beside it). One timer tick of an untouched scene: every fade settled, nothing under
// the pointer. The tick steps only the records that fade; the walk is what it did before.
void BM_IdleTick(benchmark::State& state) {
    ShowTori(static_cast<int>(state.range(0)), 1);
    mouse = {5, 5, 0};
    SearchActive();
    for (int k = 0; k < 40; k++) TimeStep();
    rdstate = 0;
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
    ->Args({111000, 0})
    ->Args({111000, 1})
    ->Args({1110000, 0})
    ->Args({1110000, 1});

// Args: shapes, order (0 GetDrawOrder, 1 the plain selection sort it replaces, on the same
// depths). The far-to-near order of many small shapes, every one drawn, depths from a few
// values so that ties are common.
void BM_DrawOrder(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    ResetScene();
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

}  // namespace

// [SECTION] Entry

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (!gtk_init_check(&argc, &argv) || !gtk_gl_init_check(&argc, &argv) || !MakeView()) {
        std::fprintf(stderr, "bench_frame needs a display with OpenGL\n");
        return 1;
    }
    std::printf("view %d x %d, programs %s, separate alpha blending %s\n", width, height, shaderok ? "yes" : "no",
                antialiasingok ? "yes" : "no");
    std::printf("looks: 0 surfaces, 1 surfaces and wire (selected), 2 colours on the processor, 3 full frame "
                "(ReadBackFrame: background cube, scene, small cube, read-back)\n");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
