// The OpenGL side of the view: configuration, set-up, projection, frames and the timer.
#include <GL/glew.h>

#include "render/gl.h"

#include <gtk/gtkgl.h>

#include <cstdlib>
#include <cstring>

#include "render/bgdraw.h"
#include "render/image.h"
#include "render/scenedraw.h"
#include "scene/report.h"
#include "view/timer.h"
#include "view/view.h"

// Sets up OpenGL for a GTK drawing area and turns frame requests into drawn frames. InitGl must
// succeed first: it loads the GL entry points, picks blending and programs, and leaves its
// findings in the flags and ids below, which the scene drawing reads. ConfigGl stores the area's
// width and height and derives the projection from them; the same two numbers later size the
// read-back buffer. TimeLoop does not draw but invalidates the window, and the expose that follows
// reaches DrawFrame through ReDraw. ReadBackFrame calls DrawFrame directly, and rdstate carries
// the pending request between these steps.
unsigned char shaderok = 1;
unsigned char antialiasingok = 1;
// Filled by LoadPrograms in the order of programtexts, so an index means the same program in both
// arrays. Stays 0 when the programs are not tried.
unsigned int arbid[4] = {0, 0, 0, 0};
unsigned int textidns = 0;
unsigned int textidpont = 0;

// [0] lit-surface vertex program, [1] lit-surface fragment program, [2] plane vertex program,
// [3] plane fragment program. In [0] and [1] every line after the first is indented by two
// tabs, except the fifth line of [0].
const char* const programtexts[4] = {
    "!!ARBvp1.0\n"
    "\t\tPARAM mvp[4] = {state.matrix.mvp};\n"
    "\t\tPARAM imv[4] = {state.matrix.modelview.invtrans};\n"
    "\t\tTEMP normal;\n"
    "DP3 normal.x, imv[0], vertex.normal;\n"
    "\t\tDP3 normal.y, imv[1], vertex.normal;\n"
    "\t\tDP3 normal.z, imv[2], vertex.normal;\n"
    "\t\tMOV result.texcoord[0], normal;\n"
    "\t\tDP4 result.position.x, mvp[0], vertex.position;\n"
    "\t\tDP4 result.position.y, mvp[1], vertex.position;\n"
    "\t\tDP4 result.position.z, mvp[2], vertex.position;\n"
    "\t\tDP4 result.position.w, mvp[3], vertex.position;\n"
    "\t\tEND",

    "!!ARBfp1.0\n"
    "\t\tPARAM light1 = state.light[0].diffuse;\n"
    "\t\tPARAM light2 = state.light[0].specular;\n"
    "\t\tPARAM light3 = state.light[1].diffuse;\n"
    "\t\tPARAM light4 = state.light[1].specular;\n"
    "\t\tPARAM light5 = state.light[0].ambient;\n"
    "\t\tTEMP normal, feny, fenyero, temp, lightf, lightb;\n"
    "\t\tMOV feny, {1.5, -1.0, -1.0};\n"
    "\t\tMOV normal, fragment.texcoord[0];\n"
    "\t\tDP3 temp, normal, normal;\n"
    "\t\tRSQ temp, temp.r;\n"
    "\t\tMUL normal, normal, temp;\n"
    "\t\tMOV temp, {0.0, 0.0, 0.0};\n"
    "\t\tSUB temp, temp, normal;\n"
    "\t\tCMP normal, light5.z, temp, normal;\n"
    "\t\tDP3 temp, feny, feny;\n"
    "\t\tRSQ temp, temp.r;\n"
    "\t\tMUL feny, feny, temp;\n"
    "\t\tSUB temp, feny, normal;\n"
    "\t\tMUL temp, temp, 0.5;\n"
    "\t\tDP3 fenyero, temp, temp;\n"
    "\t\tMOV temp, light5;\n"
    "\t\tCMP lightf, temp.z, light3, light1;\n"
    "\t\tCMP lightb, temp.z, light4, light2;\n"
    "\t\tCMP temp.x, temp.z, temp.y, temp.x;\n"
    "\t\tRCP temp.x, temp.x;\n"
    "\t\tPOW fenyero.x, fenyero.x, temp.x;\n"
    "\t\tPOW fenyero.y, fenyero.y, temp.x;\n"
    "\t\tPOW fenyero.z, fenyero.z, temp.x;\n"
    "\t\tPOW fenyero.w, fenyero.w, temp.x;\n"
    "\t\tLRP result.color, fenyero, lightf, lightb;\n"
    "\t\tEND",

    "!!ARBvp1.0\n"
    "PARAM mvp[4] = {state.matrix.mvp};\n"
    "DP4 result.position.x, mvp[0], vertex.position;\n"
    "DP4 result.position.y, mvp[1], vertex.position;\n"
    "DP4 result.position.z, mvp[2], vertex.position;\n"
    "DP4 result.position.w, mvp[3], vertex.position;\n"
    "MOV result.color, vertex.color;\n"
    "MOV result.texcoord, vertex.position;\n"
    "END",

    "!!ARBfp1.0\n"
    "TEMP distance;\n"
    "MOV distance, fragment.texcoord;\n"
    "MUL distance, distance, distance;\n"
    "ADD distance.x, distance.x, distance.z;\n"
    "ADD distance.x, distance.x, distance.y;\n"
    "RSQ distance.x, distance.x;\n"
    "RCP distance.x, distance.x;\n"
    "MOV result.color, fragment.color;\n"
    "SUB result.color.a, fragment.color.a, distance.x;\n"
    "MOV result.depth, {0.0, 0.0, 0.99};\n"
    "END",
};

namespace {
// Only the exact text "1" counts; an unset variable, "0" or "true" gives false.
bool Forced(const char* variable) {
    const char* value = std::getenv(variable);
    return value && std::strcmp(value, "1") == 0;
}

GdkGLConfig* NewConfig(bool accumulation) {
    // The first two entries are flags without a value, the others are name and value pairs. Sizes
    // are minimums, so 1 asks for a channel of whatever depth the display has.
    const int attributes[] = {
        GDK_GL_RGBA,
        GDK_GL_DOUBLEBUFFER,
        GDK_GL_RED_SIZE, 1,
        GDK_GL_GREEN_SIZE, 1,
        GDK_GL_BLUE_SIZE, 1,
        GDK_GL_ALPHA_SIZE, 1,
        GDK_GL_DEPTH_SIZE, 24,
        GDK_GL_ACCUM_RED_SIZE, accumulation ? 1 : 0,
        GDK_GL_ACCUM_GREEN_SIZE, accumulation ? 1 : 0,
        GDK_GL_ACCUM_BLUE_SIZE, accumulation ? 1 : 0,
        GDK_GL_ACCUM_ALPHA_SIZE, accumulation ? 1 : 0,
        GDK_GL_ATTRIB_LIST_NONE,
    };
    return gdk_gl_config_new(attributes);
}

// True means the context is current and EndGl must follow. On false nothing was begun, so callers
// return without calling EndGl.
bool BeginGl(GtkWidget* widget) {
    GdkGLDrawable* drawable = gtk_widget_get_gl_drawable(widget);
    GdkGLContext* context = gtk_widget_get_gl_context(widget);
    return drawable && context && gdk_gl_drawable_gl_begin(drawable, context);
}

void EndGl(GtkWidget* widget) { gdk_gl_drawable_gl_end(gtk_widget_get_gl_drawable(widget)); }

// Loads the four programs; false when one of them is rejected (the lit surfaces and the plane
// would then draw nothing, so the caller takes the fallback as for a display without them).
bool LoadPrograms() {
    const GLenum targets[4] = {GL_VERTEX_PROGRAM_ARB, GL_FRAGMENT_PROGRAM_ARB, GL_VERTEX_PROGRAM_ARB,
                               GL_FRAGMENT_PROGRAM_ARB};
    bool loaded = true;
    glEnable(GL_VERTEX_PROGRAM_ARB);
    glEnable(GL_FRAGMENT_PROGRAM_ARB);
    glGenProgramsARB(4, arbid);
    // A rejected text does not stop the loop; one failure is enough to make the result false.
    for (int i = 0; i < 4; i++) {
        glBindProgramARB(targets[i], arbid[i]);
        glProgramStringARB(targets[i], GL_PROGRAM_FORMAT_ASCII_ARB, static_cast<GLsizei>(std::strlen(programtexts[i])),
                           programtexts[i]);
        // The driver reports -1 for an accepted text and otherwise the offset of the error within
        // it.
        GLint position = -1;
        glGetIntegerv(GL_PROGRAM_ERROR_POSITION_ARB, &position);
        if (position != -1) loaded = false;
    }
    // Left disabled so that fixed-function drawing works by default; UseLitPrograms enables them
    // just around the lit drawing.
    glDisable(GL_VERTEX_PROGRAM_ARB);
    glDisable(GL_FRAGMENT_PROGRAM_ARB);
    // A rejected text also raises a GL error. Several flags may be set, so they are read until
    // none is left, or a later glGetError would report them.
    while (glGetError() != GL_NO_ERROR) {
    }
    return loaded;
}

// A marker texture from a square RGBA picture; a picture that cannot be read leaves the
// texture transparent, so the marker simply does not show.
GLuint MakeIconTexture(const char* path, int size) {
    std::vector<unsigned char> texels;
    // The buffer must have its full size even on failure, because glTexImage2D reads size * size *
    // 4 bytes from it: 4096 for size 32.
    if (!IconTexels(path, size, texels)) texels.assign(static_cast<size_t>(size) * size * 4, 0);
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    // The default minifying filter needs mipmaps. Only level 0 is uploaded, so without this line
    // the texture would be incomplete and not applied.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, 4, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return id;
}

// One frame: what ReDraw does, with the back buffer read into rgba (when given) before the
// swap. False when the area cannot draw yet.
bool DrawFrame(GtkWidget* widget, std::vector<unsigned char>* rgba) {
    // Bit 2 is held while drawing. If drawing cannot begin, only that bit is removed and a request
    // in bit 1 survives: 1 becomes 3, then 1 again.
    rdstate |= 2;
    if (!BeginGl(widget)) {
        rdstate &= ~2;
        return false;
    }
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Read once, so that the branch, the swap and the final rdstate agree even if cisign changes
    // during the frame.
    const bool rendering = cisign != 0;
    if (rendering) {
        CreateImageProgress();
    } else {
        BgDrawBefore(mainview);
        SceneDraw(mainview);
        BgDrawAfter(mainview);
    }
    if (rgba) {
        rgba->assign(static_cast<size_t>(width) * height * 4, 0);
        // This has to come before the swap, after which the contents of the back buffer are
        // undefined.
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba->data());
    }
    GdkGLDrawable* drawable = gtk_widget_get_gl_drawable(widget);
    // A step of the picture renderer is not presented, so no swap happens here for it.
    if (!rendering) {
        if (gdk_gl_drawable_is_double_buffered(drawable)) gdk_gl_drawable_swap_buffers(drawable);
        else glFlush();
    }
    EndGl(widget);
    // While a picture is rendered the next tick must draw again; otherwise requests raised
    // while drawing are already in this frame.
    rdstate = rendering ? 1 : 0;
    return true;
}
}  // namespace

GdkGLConfig* GetGlConfig() {
    GdkGLConfig* config = NewConfig(true);
    if (!config) config = NewConfig(false);
    return config;
}

bool IconTexels(const char* path, int size, std::vector<unsigned char>& texels) {
    texels.clear();
    GtkWidget* image = gtk_image_new_from_file(path);
    // A new widget has a floating reference; sinking it makes it ours, so the unref at the end
    // frees the widget. The pixbuf is only borrowed from the widget, which must therefore outlive
    // the copying.
    g_object_ref_sink(image);
    // A file that cannot be read leaves the image with the stock "broken image" icon.
    GdkPixbuf* pixbuf =
        gtk_image_get_storage_type(GTK_IMAGE(image)) == GTK_IMAGE_PIXBUF ? gtk_image_get_pixbuf(GTK_IMAGE(image)) : nullptr;
    // The copy below assumes four bytes per texel, which holds only for 8-bit samples.
    if (pixbuf && gdk_pixbuf_get_bits_per_sample(pixbuf) == 8) {
        // Both branches yield a reference owned here, so one unref fits either case.
        GdkPixbuf* rgba = gdk_pixbuf_get_has_alpha(pixbuf) ? GDK_PIXBUF(g_object_ref(pixbuf))
                                                           : gdk_pixbuf_add_alpha(pixbuf, FALSE, 0, 0, 0);
        if (gdk_pixbuf_get_width(rgba) != size || gdk_pixbuf_get_height(rgba) != size) {
            // Scaling returns null when memory runs out; texels then stays empty and the result is
            // false.
            GdkPixbuf* scaled = gdk_pixbuf_scale_simple(rgba, size, size, GDK_INTERP_BILINEAR);
            g_object_unref(rgba);
            rgba = scaled;
        }
        if (rgba) {
            // Rows of a pixbuf may be padded, so they are copied one by one: for size 16, 64 bytes
            // each, however long the stride is.
            const int stride = gdk_pixbuf_get_rowstride(rgba);
            const guchar* pixels = gdk_pixbuf_get_pixels(rgba);
            texels.resize(static_cast<size_t>(size) * size * 4);
            for (int y = 0; y < size; y++)
                std::memcpy(&texels[static_cast<size_t>(y) * size * 4], pixels + static_cast<size_t>(y) * stride,
                            static_cast<size_t>(size) * 4);
            g_object_unref(rgba);
        }
    }
    g_object_unref(image);
    return !texels.empty();
}

void InitGl(GtkWidget* widget, gpointer) {
    if (!BeginGl(widget)) return;

    // Needs the current context from BeginGl, and must precede the GLEW_ tests and extension calls
    // below, which rely on what it finds.
    const GLenum status = glewInit();
    if (status != GLEW_OK) {
        ReportError(reinterpret_cast<const char*>(glewGetErrorString(status)));
        std::exit(1);
    }

    glClearColor(0.3f, 0.3f, 0.3f, 0.0f);
    glClearDepth(1.0);
    glEnable(GL_DEPTH_TEST);
    // Smoothing multiplies a fragment's alpha by its coverage, so soft edges appear only with the
    // blending enabled below.
    glEnable(GL_LINE_SMOOTH);
    glEnable(GL_POINT_SMOOTH);
    glEnable(GL_BLEND);

    if (!GLEW_VERSION_1_4 || Forced(nogl14variable)) {
        // With antialiasingok 0 the scene drawing leaves out the smoothing lines, with or without
        // programs.
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        antialiasingok = 0;
    } else {
        // Colours blend as usual, but stored alpha becomes the sum of both squares. Alpha 0.5 over
        // a stored 1 gives 0.25 + 1, clamped to 1, where the plain function would lower it to
        // 0.75.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA, GL_DST_ALPHA);
        antialiasingok = 1;
    }

    glPointSize(5.0f);

    // LoadPrograms calls ARB entry points, so it is reached only when both extensions exist. With
    // shaderok 0, SceneDraw computes the colours on the processor.
    if (!GLEW_ARB_vertex_program || !GLEW_ARB_fragment_program || Forced(noarbvariable)) shaderok = 0;
    else shaderok = LoadPrograms() ? 1 : 0;

    textidns = MakeIconTexture("icons/new.png", 32);
    textidpont = MakeIconTexture("icons/pont.png", 16);

    EndGl(widget);
}

gboolean ConfigGl(GtkWidget* widget, GdkEventConfigure*, gpointer) {
    if (!BeginGl(widget)) return TRUE;
    width = widget->allocation.width;
    height = widget->allocation.height;
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // These starting values keep the projection valid for an area without size, since glOrtho
    // rejects a range of zero width.
    float x = 0.5f, y = 0.5f;
    if (width > 0 && height > 0) GetViewExtents(x, y);
    // Larger z is nearer the viewer: z 1 lands at depth 0.25 and z -1 at 0.75. Points beyond 2 or
    // -2 are clipped.
    glOrtho(-x, x, -y, y, -2, 2);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    EndGl(widget);

    // Without a readable picture the window keeps the cursor it has.
    GdkPixbuf* picture = gdk_pixbuf_new_from_file("icons/crosshair.png", nullptr);
    if (picture && widget->window) {
        // The hot spot must lie on the picture.
        const int hx = gdk_pixbuf_get_width(picture) > 21 ? 21 : gdk_pixbuf_get_width(picture) - 1;
        // A picture 32 pixels high gives 21; one 16 high gives 15, its last row.
        const int hy = gdk_pixbuf_get_height(picture) > 21 ? 21 : gdk_pixbuf_get_height(picture) - 1;
        GdkCursor* cursor = gdk_cursor_new_from_pixbuf(gtk_widget_get_display(widget), picture, hx, hy);
        gdk_window_set_cursor(widget->window, cursor);
        // The window holds its own reference to the cursor, so this one can be dropped.
        gdk_cursor_unref(cursor);
    }
    if (picture) g_object_unref(picture);
    return TRUE;
}

// A frame that could not begin is not reported, but its request stays in rdstate. TRUE marks the
// event as handled.
gboolean ReDraw(GtkWidget* widget, GdkEventExpose*, gpointer) {
    DrawFrame(widget, nullptr);
    return TRUE;
}

gboolean TimeLoop(gpointer widget) {
    GtkWidget* area = static_cast<GtkWidget*>(widget);
    // TimeStep comes first in the condition so that the timer advances even while there is no
    // window to invalidate.
    if (TimeStep() && area && area->window) gdk_window_invalidate_rect(area->window, nullptr, FALSE);
    // Returning FALSE would remove the timeout and stop the timer.
    return TRUE;
}

// This counts as a real frame: it updates rdstate as an expose does and so uses up a pending
// request. On failure w and h stay 0; on success they match the buffer, which holds w * h * 4
// bytes.
bool ReadBackFrame(GtkWidget* area, std::vector<unsigned char>& rgba, int& w, int& h) {
    w = h = 0;
    rgba.clear();
    if (!area || !GTK_WIDGET_REALIZED(area) || !DrawFrame(area, &rgba)) return false;
    w = width;
    h = height;
    return true;
}
