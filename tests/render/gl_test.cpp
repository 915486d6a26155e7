// The GL side of the view under a virtual display: the program texts, the set-up, the
// projection, the frame timer driving frames, and what the view aids look like on screen.
#include "render/gl.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "edit/active.h"
#include "render/bgdraw.h"
#include "render/framelog.h"
#include "scene/scene.h"
#include "support/gui_fixture.h"
#include "view/grid.h"
#include "view/timer.h"
#include "view/view.h"

namespace {

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(ProgramTexts, LinesIndentingAndEnds) {
    const struct {
        int lines;
        const char* first;
        const char* last;
        bool tabbed;
    } cases[] = {
        {13, "!!ARBvp1.0", "END", true},
        {32, "!!ARBfp1.0", "END", true},
        {9, "!!ARBvp1.0", "END", false},
        {12, "!!ARBfp1.0", "END", false},
    };
    for (int p = 0; p < 4; p++) {
        SCOPED_TRACE(testing::Message() << "program " << p);
        const std::string text = programtexts[p];
        ASSERT_FALSE(text.empty());
        EXPECT_NE(text.back(), '\n');
        EXPECT_EQ(text.find("\n\n"), std::string::npos);
        EXPECT_EQ(text.find('\r'), std::string::npos);
        const std::vector<std::string> lines = Lines(text);
        ASSERT_EQ(static_cast<int>(lines.size()), cases[p].lines);
        for (size_t k = 0; k < lines.size(); k++) {
            const bool tabs = cases[p].tabbed && k > 0 && !(p == 0 && k == 4);
            const std::string body = tabs ? lines[k].substr(std::min<size_t>(2, lines[k].size())) : lines[k];
            EXPECT_EQ(lines[k].compare(0, 2, "\t\t") == 0, tabs) << "line " << k + 1;
            EXPECT_EQ(body.find('\t'), std::string::npos) << "line " << k + 1;
            if (k == 0) {
                EXPECT_EQ(body, cases[p].first);
            }
            if (k + 1 == lines.size()) {
                EXPECT_EQ(body, cases[p].last);
            }
        }
    }
    // A few lines in full, with what they must not lose.
    EXPECT_EQ(Lines(programtexts[0])[4], "DP3 normal.x, imv[0], vertex.normal;");
    EXPECT_EQ(Lines(programtexts[1])[30], "\t\tLRP result.color, fenyero, lightf, lightb;");
    EXPECT_EQ(Lines(programtexts[2])[7], "MOV result.texcoord, vertex.position;");
    EXPECT_EQ(Lines(programtexts[3])[10], "MOV result.depth, {0.0, 0.0, 0.99};");
}

TEST(IconTexels, SquareRgbaFromAnyPicture) {
    std::vector<unsigned char> texels;
    ASSERT_TRUE(IconTexels("icons/new.png", 32, texels));
    EXPECT_EQ(texels.size(), 32u * 32 * 4);
    EXPECT_EQ(texels[3], 0) << "the corner of the marker is transparent";
    ASSERT_TRUE(IconTexels("icons/new.png", 16, texels)) << "another size is scaled";
    EXPECT_EQ(texels.size(), 16u * 16 * 4);
    EXPECT_FALSE(IconTexels("icons/no-such-picture.png", 16, texels));
    EXPECT_TRUE(texels.empty());
}

// Frames the drawing area receives from the toolkit.
int exposes = 0;
gboolean CountExpose(GSignalInvocationHint*, guint, const GValue* values, gpointer) {
    if (g_value_get_object(&values[0]) == drawingarea) exposes++;
    return TRUE;
}

// What a pointer motion off the view does: picking finds nothing.
void PointerAway() {
    mouse = gmouse = Vec3{5, 5, 0};
    SearchActive();
}

// The half extents of the view.
float ViewX() {
    float x, y;
    GetViewExtents(x, y);
    return x;
}
float ViewY() {
    float x, y;
    GetViewExtents(x, y);
    return y;
}

class GlTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        // The pointer stays off the window, and picking sees nothing under it: no wall is
        // highlighted.
        GdkDisplay* display = gdk_display_get_default();
        gdk_display_warp_pointer(display, gdk_display_get_default_screen(display), 1279, 1023);
        Pump();
        PointerAway();
        ResetBackgroundPicture();
        Ticks(16);
        // Exposes the display still owes from earlier tests (a closed dialog, a resize) come
        // in before counting starts.
        PumpFor(100);
        hook = g_signal_add_emission_hook(g_signal_lookup("expose-event", GTK_TYPE_WIDGET), 0, CountExpose, nullptr,
                                          nullptr);
        exposes = 0;
        loadedprograms = shaderok;
    }
    void TearDown() override {
        g_signal_remove_emission_hook(g_signal_lookup("expose-event", GTK_TYPE_WIDGET), hook);
        shaderok = loadedprograms;
    }
    gulong hook = 0;
    unsigned char loadedprograms = 1;
};

TEST_F(GlTest, ProgramsAndSeparateBlendingOnThisDisplay) {
    const bool noarb = std::getenv(noarbvariable) && std::strcmp(std::getenv(noarbvariable), "1") == 0;
    const bool nogl14 = std::getenv(nogl14variable) && std::strcmp(std::getenv(nogl14variable), "1") == 0;
    EXPECT_EQ(shaderok, noarb ? 0 : 1);
    EXPECT_EQ(antialiasingok, nogl14 ? 0 : 1);
    EXPECT_NE(textidns, 0u);
    EXPECT_NE(textidpont, 0u);
    EXPECT_NE(textidns, textidpont);
}

TEST_F(GlTest, WindowTallerThanWideSpansHalfAUnitAcross) {
    const int w0 = width, h0 = height;
    GtkAllocation tall = drawingarea->allocation;
    tall.width = 300;
    tall.height = 500;
    gtk_widget_size_allocate(drawingarea, &tall);
    Pump();
    ASSERT_EQ(width, 300);
    ASSERT_EQ(height, 500);

    GLfloat projection[16] = {};
    ASSERT_TRUE(gdk_gl_drawable_gl_begin(gtk_widget_get_gl_drawable(drawingarea), gtk_widget_get_gl_context(drawingarea)));
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    gdk_gl_drawable_gl_end(gtk_widget_get_gl_drawable(drawingarea));
    EXPECT_NEAR(projection[0], 1 / 0.5f, 1e-5f);                   // x: -0.5..0.5
    EXPECT_NEAR(projection[5], 1 / (0.5f * 500 / 300), 1e-5f);      // y: beyond +-0.5
    EXPECT_NEAR(projection[10], -0.5f, 1e-6f);                      // z: -2..2, larger z nearer
    EXPECT_NEAR(projection[14], 0.0f, 1e-6f);

    // The small cube sits 0.05 from the right edge and 0.05 from the top.
    const float top = 0.5f * 500 / 300;
    const Frame frame = ReadFrame();
    ASSERT_EQ(frame.w, 300);
    EXPECT_NEAR(frame.Brightness(0.45f, top - 0.05f), 0.8f * 255, 6);
    EXPECT_LT(frame.Brightness(0.49f, top - 0.05f), 0.6f * 255);

    gtk_widget_queue_resize(drawingarea);
    for (int k = 0; k < 100 && (width != w0 || height != h0); k++) PumpFor(10);
    EXPECT_EQ(width, w0);
    EXPECT_EQ(height, h0);
}

TEST_F(GlTest, StartViewShowsTheFarWallAndTheWallsAroundIt) {
    ReadFrame();
    const int pickable[6] = {1, 0, 1, 1, 1, 1};
    for (int w = 0; w < 6; w++) EXPECT_EQ(activebgcube[w].pickable, pickable[w]) << "wall " << w;
}

// The program's own 32 ms timer runs too and may take a step now and then; it can only make a
// fade arrive sooner, and every step is still one frame.
TEST_F(GlTest, TimerDrawsAFrameForEachFadeStepThenStops) {
    mainview.gradient = static_cast<signed char>(mainview.gradient | 16);
    Ticks(15);
    EXPECT_EQ(mainview.gradient, 31);
    EXPECT_EQ(exposes, 15);
    EXPECT_EQ(rdstate, 0);
    Ticks(3);
    EXPECT_EQ(exposes, 15);
    EXPECT_EQ(rdstate, 0);
}

// A hover fade asks for a frame of the pointer's marks, drawn over the kept base; any other
// fade for a whole frame.
TEST_F(GlTest, AHoverFadeAsksForTheMarksAloneOtherFadesForAWholeFrame) {
    Active* wall = nullptr;
    for (Active& w : activebgcube)
        if (w.pickable) wall = &w;
    ASSERT_NE(wall, nullptr);
    wall->highlighted = 1;
    WatchHover(*wall);
    TimeStep();
    EXPECT_EQ(rdstate, markframe);
    Ticks(1);
    EXPECT_EQ(LastFrameKind(), FRAME_HIGHLIGHTS);
    mainview.gradient = static_cast<signed char>(mainview.gradient | 16);
    TimeStep();
    EXPECT_EQ(rdstate & 1, 1);
    Ticks(1);
    EXPECT_EQ(LastFrameKind(), FRAME_FULL);
    wall->highlighted = 0;
    Ticks(20);
    EXPECT_EQ(wall->fade, 0);
}

// Once the frames pause for about a second (32 ticks of the timer) the heap is told it may hand
// back what they freed, once per pause; a tick that draws starts the count again.
int releases = 0;
TEST_F(GlTest, AfterASecondWithoutFramesFreedMemoryIsHandedBackOnce) {
    void (*kept)() = scenereleased;
    scenereleased = [] { releases++; };
    releases = 0;
    rdstate |= 1;
    Ticks(1);
    Ticks(30);
    EXPECT_EQ(releases, 0);
    Ticks(2);
    EXPECT_EQ(releases, 1);
    Ticks(100);
    EXPECT_EQ(releases, 1);
    rdstate |= 1;
    Ticks(1);
    Ticks(40);
    EXPECT_EQ(releases, 2);
    scenereleased = kept;
}

// The log a script reads the program's frames from: the start in wall-clock time, then a line
// for every frame drawn, whether the timer asked for it or a read-back, and the events between
// them, in the order they happened; nothing once it is stopped.
TEST_F(GlTest, FrameLogHasTheStartThenALinePerFrameAndTheEventsBetween) {
    gchar* dir = g_dir_make_tmp("tolvane-framelog-XXXXXX", nullptr);
    ASSERT_TRUE(dir);
    const std::string path = std::string(dir) + "/frames.log";
    const long long wallnow = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  std::chrono::system_clock::now().time_since_epoch())
                                  .count();
    ASSERT_TRUE(SetFrameLogFile(path.c_str()));
    rdstate |= 1;
    Ticks(3);
    LogFrameEvent("opened");
    rdstate |= 1;
    Ticks(3);
    ReadFrame();
    const int logged = exposes + 1;
    SetFrameLogFile(nullptr);
    rdstate |= 1;
    Ticks(3);

    std::string text;
    ASSERT_TRUE(g_file_test(path.c_str(), G_FILE_TEST_EXISTS));
    {
        gchar* contents = nullptr;
        ASSERT_TRUE(g_file_get_contents(path.c_str(), &contents, nullptr, nullptr));
        text = contents;
        g_free(contents);
    }
    std::filesystem::remove_all(dir);
    g_free(dir);

    const std::vector<std::string> lines = Lines(text);
    ASSERT_GE(lines.size(), 1u);
    long long start = 0;
    ASSERT_EQ(std::sscanf(lines[0].c_str(), "start %lld", &start), 1) << lines[0];
    // The program started before the test did, by less than a few minutes.
    EXPECT_LE(start, wallnow);
    EXPECT_GT(start, wallnow - 600000);
    int frames = 0, events = 0, eventafter = -1;
    double last = 0;
    for (size_t k = 1; k < lines.size(); k++) {
        int n = 0;
        double at = 0, ms = 0;
        char kind[32] = {};
        if (std::sscanf(lines[k].c_str(), "frame %d %lf %lf %31s", &n, &at, &ms, kind) == 4) {
            EXPECT_EQ(n, ++frames);
            EXPECT_GE(at, last) << lines[k];
            EXPECT_GE(ms, 0) << lines[k];
            EXPECT_STREQ(kind, "full");
            last = at + ms;
        } else if (std::sscanf(lines[k].c_str(), "event %lf %31s", &at, kind) == 2) {
            EXPECT_STREQ(kind, "opened");
            EXPECT_GE(at, last) << lines[k];
            last = at;
            events++;
            eventafter = frames;
        } else {
            ADD_FAILURE() << "a line neither frame nor event: " << lines[k];
        }
    }
    EXPECT_EQ(frames, logged);
    EXPECT_EQ(events, 1);
    EXPECT_EQ(eventafter, 1);
}

TEST_F(GlTest, ARequestWhileSettledDrawsOneFrame) {
    rdstate |= 1;
    Ticks(3);
    EXPECT_EQ(exposes, 1);
    EXPECT_EQ(rdstate, 0);
}

// The colour at a view-space point, 0..255.
struct Rgb {
    float r, g, b;
};
Rgb ColorAt(const Frame& frame, float vx, float vy) {
    const unsigned char* p = frame.AtView(vx, vy);
    return {static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2])};
}
void ExpectColor(const Frame& frame, float vx, float vy, Rgb want, float tolerance = 4) {
    const Rgb got = ColorAt(frame, vx, vy);
    EXPECT_NEAR(got.r, want.r, tolerance) << "at " << vx << ", " << vy;
    EXPECT_NEAR(got.g, want.g, tolerance) << "at " << vx << ", " << vy;
    EXPECT_NEAR(got.b, want.b, tolerance) << "at " << vx << ", " << vy;
}

// 0.3 grey where nothing is drawn; the walls blend their colour at full alpha over it.
constexpr Rgb background = {76.5f, 76.5f, 76.5f};
constexpr Rgb farwall = {102, 102, 102};

TEST_F(GlTest, WhatTheViewAidsLookLike) {
    const struct {
        const char* name;
        std::function<void()> setup;
        std::function<void(const Frame&)> check;
    } cases[] = {
        {"empty background",
         [] {
             mainview.bgshape = 2;
             mainview.smallcube = 0;
         },
         [](const Frame& f) {
             ExpectColor(f, 0, 0, background);
             ExpectColor(f, ViewX() - 0.05f, ViewY() - 0.05f, background);
         }},
        {"the cube: far wall in the middle, floor below, left wall",
         [] {},
         [](const Frame& f) {
             ExpectColor(f, 0, 0, farwall);
             ExpectColor(f, 0.2f, 0.2f, farwall);
             ExpectColor(f, 0, -0.49f, {0.15f * 255, 102, 0.15f * 255});
             ExpectColor(f, -ViewX() + 0.01f, 0, {102, 0.15f * 255, 0.15f * 255});
         }},
        {"the far wall under the pointer brightens",
         [] {
             mouse = {0.1f, 0.1f, 0};
             SearchActive();
         },
         [](const Frame& f) { ExpectColor(f, 0, 0, {127.5f, 127.5f, 127.5f}); }},
        {"small cube in the top right corner",
         [] {},
         [](const Frame& f) { ExpectColor(f, ViewX() - 0.05f, ViewY() - 0.05f, {204, 204, 204}, 6); }},
        {"small cube switched off",
         [] { mainview.smallcube = 15; },
         [](const Frame& f) { EXPECT_LT(ColorAt(f, ViewX() - 0.05f, ViewY() - 0.05f).g, 150); }},
        {"centre lines",
         [] { mainview.centerlines = 16; },
         [](const Frame& f) {
             for (const Rgb c : {ColorAt(f, 0, 0.25f), ColorAt(f, -0.3f, 0)}) {
                 EXPECT_GT(c.r, 140);
                 EXPECT_LT(c.b, 80);
             }
             ExpectColor(f, 0.2f, 0.2f, farwall);
         }},
        {"snap grid: a thick line through the centre, thin ones 1/30 apart",
         [] { mainview.gradient = 16; },
         [](const Frame& f) {
             const Rgb thick = ColorAt(f, 0.25f, 0);
             EXPECT_GT(thick.r - thick.b, 80);
             ExpectColor(f, 0.25f, 0.5f / 30, farwall);
             const Rgb thin = ColorAt(f, 0.25f, 1.0f / 30);
             EXPECT_GT(thin.r - thin.b, 15);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetView();
        PointerAway();
        c.setup();
        Ticks(16);
        c.check(ReadFrame());
    }
}

TEST_F(GlTest, ArmedDrawingShowsItsMarkerInTheTopLeftCorner) {
    const Frame plain = ReadFrame();
    newsign = 1;
    const Frame armed = ReadFrame();
    newsign = 0;
    // The marker: 0.06 square, its centre 0.05 from the left edge and 0.05 from the top.
    const float cx = -ViewX() + 0.05f, cy = ViewY() - 0.05f;
    const auto [x0, y0] = armed.ToPixel(cx - 0.03f, cy - 0.03f);
    const auto [x1, y1] = armed.ToPixel(cx + 0.03f, cy + 0.03f);
    int changed = 0, outside = 0;
    for (int y = 0; y < armed.h; y++)
        for (int x = 0; x < armed.w; x++) {
            const unsigned char *a = armed.At(x, y), *b = plain.At(x, y);
            const bool differs = std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 30;
            const bool inside = x >= x0 - 1 && x <= x1 + 1 && y >= y0 - 1 && y <= y1 + 1;
            if (differs && inside) changed++;
            if (differs && !inside) outside++;
        }
    EXPECT_GT(changed, (x1 - x0) * (y1 - y0) / 10);
    EXPECT_EQ(outside, 0);
}

// How much darker than the empty background the red is across a vertical line near (vx, vy),
// summed over a few pixels: the line's alpha times its width, however it falls on the pixels.
float Darkness(const Frame& f, float vx, float vy) {
    const Pixel p = f.ToPixel(vx, vy);
    float sum = 0;
    for (int x = p.x - 3; x <= p.x + 3; x++) sum += background.r - f.At(x, p.y)[0];
    return sum;
}

TEST_F(GlTest, BackgroundPlaneFadesTowardsItsRimWithAndWithoutPrograms) {
    float darkness[2][2] = {};
    for (int programs = 1; programs >= 0; programs--) {
        if (programs && !loadedprograms) continue;
        SCOPED_TRACE(programs ? "programs" : "without programs");
        shaderok = static_cast<unsigned char>(programs);
        ResetView();
        mainview.bgshape = 1;
        mainview.smallcube = 0;
        // Looking straight down onto the plane: model x to the right, model -z up.
        mainview.rotation.rows[1] = {0, 0, -1};
        mainview.rotation.rows[2] = {0, 1, 0};
        Ticks(16);
        const Frame f = ReadFrame();
        // The lines 0.1 apart; the one at x = 0.1 is darker than the one at 0.4.
        const float inner = Darkness(f, 0.1f, 0.05f), outer = Darkness(f, 0.4f, 0.05f);
        EXPECT_NEAR(inner, 0.89f * background.r, 15);
        EXPECT_NEAR(outer, 0.6f * background.r, 15);
        ExpectColor(f, 0.15f, 0.05f, background);
        // Seen from above the lines are blue.
        const Rgb line = ColorAt(f, 0.25f, 0.1f);
        EXPECT_GT(line.b - line.r, 10);
        darkness[programs][0] = inner;
        darkness[programs][1] = outer;
    }
    if (loadedprograms) {
        EXPECT_NEAR(darkness[0][0], darkness[1][0], 8) << "the plane looks the same without programs";
        EXPECT_NEAR(darkness[0][1], darkness[1][1], 8);
    }
}

// A picture of one colour, as the "Background picture" button leaves it in an image widget.
GtkWidget* PictureWidget(int w, int h, bool alpha, guint32 rgba) {
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, alpha, 8, w, h);
    gdk_pixbuf_fill(pixbuf, rgba);
    GtkWidget* image = gtk_image_new_from_pixbuf(pixbuf);
    g_object_unref(pixbuf);
    g_object_ref_sink(image);
    return image;
}

TEST_F(GlTest, ReferencePictureFillsTheWidthAndStaysInTheScene) {
    mainview.bgshape = 2;
    mainview.smallcube = 0;
    GtkWidget* red = PictureWidget(64, 16, false, 0xff0000ff);
    mainview.bgimage = red;
    mainview.imagebg = 16;
    Ticks(16);
    // Wider than the view: as wide as the view, a quarter of that high, at 30 % opacity.
    const float X = ViewX(), dy = X / 4;
    const Rgb tinted = {0.3f * 255 + 0.7f * 76.5f, 0.7f * 76.5f, 0.7f * 76.5f};
    Frame f = ReadFrame();
    ExpectColor(f, 0, 0, tinted);
    ExpectColor(f, X - 0.02f, dy - 0.02f, tinted);
    ExpectColor(f, 0, dy + 0.02f, background);

    // Panning moves the picture with the scene.
    mainview.position = {0.5f, 0, 0};
    TransferAllShape();
    f = ReadFrame();
    ExpectColor(f, -X + 0.02f, 0, tinted);
    ExpectColor(f, X - 0.5f + 0.03f, 0, background);

    // Switched off it fades out and is forgotten; the next one is fitted to the view as it is
    // now. A picture with its own alpha shows at a third of it whatever the fade.
    mainview.imagebg = 15;
    Ticks(16);
    ExpectColor(ReadFrame(), -X + 0.02f, 0, background);
    GtkWidget* blue = PictureWidget(16, 64, true, 0x0000ffff);
    mainview.bgimage = blue;
    mainview.imagebg = 16;
    Ticks(3);
    f = ReadFrame();
    // Taller than the view: as high as the view, a quarter of that wide.
    const Rgb third = {76.5f * 2 / 3, 76.5f * 2 / 3, 85 + 76.5f * 2 / 3};
    ExpectColor(f, 0, ViewY() - 0.02f, third);
    ExpectColor(f, ViewY() / 4 + 0.02f, 0, background);

    mainview.imagebg = 0;
    mainview.bgimage = nullptr;
    ReadFrame();
    g_object_unref(red);
    g_object_unref(blue);
}

}  // namespace
