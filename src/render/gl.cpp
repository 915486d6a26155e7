// The OpenGL side of the view: configuration, set-up, projection, frames and the timer.
#include <GL/glew.h>

#include "render/gl.h"

#include <gtk/gtkgl.h>

#include <cstdlib>
#include <cstring>

#include "render/bgdraw.h"
#include "render/framelog.h"
#include "render/picturegl.h"
#include "render/litgl.h"
#include "render/scenedraw.h"
#include "scene/datafiles.h"
#include "scene/recovery.h"
#include "scene/report.h"
#include "scene/scene.h"
#include "view/timer.h"
#include "view/view.h"

unsigned int textidns = 0;
unsigned int textidpont = 0;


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

// The frame in two layers. The base (background cube, plane and grid, the shapes as they
// look with nothing under the pointer) is drawn into a framebuffer of its own and kept; the
// composed frame is a copy of the base's colour and depth with the rest drawn over it (the
// highlights, the marks of a drawing, the view aids in front), kept too and copied to the
// window. A frame asked for by the pointer's marks alone (rdstate bit 2) therefore draws only
// those, and an expose with nothing asked for copies the composed frame: both give the
// picture a full frame gives. Without framebuffer objects every frame draws both directly.
struct Layer {
    GLuint framebuffer = 0, color = 0, depth = 0;
};
struct Layers {
    Layer base, composed;
    int width = 0, height = 0;
    bool basevalid = false, composedvalid = false;
    bool unusable = false;   // no framebuffer objects, or none could be made
};
Layers layers;

void FreeLayer(Layer& layer) {
    if (layer.framebuffer) glDeleteFramebuffers(1, &layer.framebuffer);
    if (layer.color) glDeleteRenderbuffers(1, &layer.color);
    if (layer.depth) glDeleteRenderbuffers(1, &layer.depth);
    layer = Layer{};
}

// Colour and depth as the window's: RGBA of 8 bits, 24-bit depth.
bool MakeLayer(Layer& layer, int w, int h) {
    glGenFramebuffers(1, &layer.framebuffer);
    glGenRenderbuffers(1, &layer.color);
    glGenRenderbuffers(1, &layer.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, layer.color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, layer.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, layer.framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, layer.color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, layer.depth);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return complete;
}

// The two layers at the area's size, made anew (and invalid) after a resize; false when the
// frame is to be drawn directly.
bool LayersReady() {
    if (layers.unusable) return false;
    if (layers.base.framebuffer && layers.width == width && layers.height == height) return true;
    FreeLayer(layers.base);
    FreeLayer(layers.composed);
    layers.basevalid = layers.composedvalid = false;
    if (!(GLEW_VERSION_3_0 || GLEW_ARB_framebuffer_object) || Forced(nolayersvariable) || width <= 0 || height <= 0 ||
        !MakeLayer(layers.base, width, height) || !MakeLayer(layers.composed, width, height)) {
        FreeLayer(layers.base);
        FreeLayer(layers.composed);
        layers.unusable = width > 0 && height > 0;
        while (glGetError() != GL_NO_ERROR) {
        }
        return false;
    }
    layers.width = width;
    layers.height = height;
    return true;
}

void CopyLayer(GLuint from, GLuint to, GLbitfield what) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, what, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, to);
}

void DrawBase() {
    BgDrawBefore(mainview);
    SceneDrawBase(mainview);
}

void DrawOverBase() {
    BgDrawHighlights(mainview);
    SceneDrawHighlights(mainview);
    BgDrawAfter(mainview);
}

int lastkind = FRAME_FULL;

// Ticks of the timer since the last frame. When the window has drawn nothing for about a
// second the scene's scratch freed by the frames and view transfers before it is handed back
// (scenereleased), once; a gesture's frames reuse theirs until they pause.
constexpr int settleticks = 32;
int idleticks = settleticks;

// One frame: what ReDraw does (whole when `full`, else as rdstate asks), with the back buffer
// read into rgba (when given) before the swap. False when the area cannot draw yet.
bool DrawFrame(GtkWidget* widget, std::vector<unsigned char>* rgba, bool full) {
    BeginFrameLog();
    idleticks = 0;
    const int asked = rdstate;
    rdstate |= 2;
    if (!BeginGl(widget)) {
        rdstate &= ~2;
        return false;
    }
    const bool rendering = cisign != 0;
    if (rendering) {
        // The renderer draws into the window's own buffers; the layers then hold an older view.
        layers.basevalid = layers.composedvalid = false;
        if (layers.base.framebuffer) glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        CreateImageProgress();
    } else if (!LayersReady()) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        DrawBase();
        DrawOverBase();
        lastkind = FRAME_FULL;
    } else {
        const bool base = full || (asked & 1) != 0 || !layers.basevalid;
        const bool compose = base || (asked & 4) != 0 || !layers.composedvalid;
        if (base) {
            glBindFramebuffer(GL_FRAMEBUFFER, layers.base.framebuffer);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            DrawBase();
            layers.basevalid = true;
        }
        if (compose) {
            CopyLayer(layers.base.framebuffer, layers.composed.framebuffer, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            DrawOverBase();
            layers.composedvalid = true;
        }
        CopyLayer(layers.composed.framebuffer, 0, GL_COLOR_BUFFER_BIT);
        lastkind = base ? FRAME_FULL : compose ? FRAME_HIGHLIGHTS : FRAME_COPY;
    }
    if (rgba) {
        rgba->assign(static_cast<size_t>(width) * height * 4, 0);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba->data());
    }
    GdkGLDrawable* drawable = gtk_widget_get_gl_drawable(widget);
    if (!rendering) {
        if (gdk_gl_drawable_is_double_buffered(drawable)) gdk_gl_drawable_swap_buffers(drawable);
        else glFlush();
    }
    static const char* const kinds[] = {"full", "highlights", "copy"};
    EndFrameLog(rendering ? "picture" : kinds[lastkind]);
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

    const GLenum status = glewInit();
    if (status != GLEW_OK) {
        ReportError(reinterpret_cast<const char*>(glewGetErrorString(status)));
        std::exit(1);
    }

    // The entry points past OpenGL 1.1 that the state shared with the picture uses.
    glentries.genprograms = reinterpret_cast<void (*)()>(glGenProgramsARB);
    glentries.bindprogram = reinterpret_cast<void (*)()>(glBindProgramARB);
    glentries.programstring = reinterpret_cast<void (*)()>(glProgramStringARB);
    glentries.blendfuncseparate = reinterpret_cast<void (*)()>(glBlendFuncSeparate);
    SetUpGlState(GLEW_VERSION_1_4 && !Forced(nogl14variable),
                 GLEW_ARB_vertex_program && GLEW_ARB_fragment_program && !Forced(noarbvariable));

    textidns = MakeIconTexture(FindDataFile("icons/new.png").c_str(), 32);
    textidpont = MakeIconTexture(FindDataFile("icons/pont.png").c_str(), 16);

    EndGl(widget);
}

gboolean ConfigGl(GtkWidget* widget, GdkEventConfigure*, gpointer) {
    if (!BeginGl(widget)) return TRUE;
    width = widget->allocation.width;
    height = widget->allocation.height;
    SetViewProjection();
    EndGl(widget);

    GdkPixbuf* picture = gdk_pixbuf_new_from_file(FindDataFile("icons/crosshair.png").c_str(), nullptr);
    if (picture && widget->window) {
        // The hot spot must lie on the picture.
        const int hx = gdk_pixbuf_get_width(picture) > 21 ? 21 : gdk_pixbuf_get_width(picture) - 1;
        const int hy = gdk_pixbuf_get_height(picture) > 21 ? 21 : gdk_pixbuf_get_height(picture) - 1;
        GdkCursor* cursor = gdk_cursor_new_from_pixbuf(gtk_widget_get_display(widget), picture, hx, hy);
        gdk_window_set_cursor(widget->window, cursor);
        gdk_cursor_unref(cursor);
    }
    if (picture) g_object_unref(picture);
    return TRUE;
}

gboolean ReDraw(GtkWidget* widget, GdkEventExpose*, gpointer) {
    DrawFrame(widget, nullptr, false);
    return TRUE;
}

gboolean TimeLoop(gpointer widget) {
    GtkWidget* area = static_cast<GtkWidget*>(widget);
    if (TimeStep() && area && area->window) gdk_window_invalidate_rect(area->window, nullptr, FALSE);
    RecoveryTick();
    if (idleticks < settleticks && ++idleticks == settleticks && scenereleased) scenereleased();
    return TRUE;
}

int LastFrameKind() { return lastkind; }

bool ReadBackFrame(GtkWidget* area, std::vector<unsigned char>& rgba, int& w, int& h, bool full) {
    w = h = 0;
    rgba.clear();
    if (!area || !GTK_WIDGET_REALIZED(area) || !DrawFrame(area, &rgba, full)) return false;
    w = width;
    h = height;
    return true;
}
