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
#include "scene/recovery.h"
#include "scene/report.h"
#include "view/timer.h"
#include "view/view.h"

unsigned int textidns = 0;
unsigned int textidpont = 0;


namespace {
bool Forced(const char* variable) {
    const char* value = std::getenv(variable);
    return value && std::strcmp(value, "1") == 0;
}

GdkGLConfig* NewConfig(bool accumulation) {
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
    if (!IconTexels(path, size, texels)) texels.assign(static_cast<size_t>(size) * size * 4, 0);
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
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
    BeginFrameLog();
    rdstate |= 2;
    if (!BeginGl(widget)) {
        rdstate &= ~2;
        return false;
    }
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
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
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba->data());
    }
    GdkGLDrawable* drawable = gtk_widget_get_gl_drawable(widget);
    if (!rendering) {
        if (gdk_gl_drawable_is_double_buffered(drawable)) gdk_gl_drawable_swap_buffers(drawable);
        else glFlush();
    }
    EndFrameLog("full");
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
    g_object_ref_sink(image);
    // A file that cannot be read leaves the image with the stock "broken image" icon.
    GdkPixbuf* pixbuf =
        gtk_image_get_storage_type(GTK_IMAGE(image)) == GTK_IMAGE_PIXBUF ? gtk_image_get_pixbuf(GTK_IMAGE(image)) : nullptr;
    if (pixbuf && gdk_pixbuf_get_bits_per_sample(pixbuf) == 8) {
        GdkPixbuf* rgba = gdk_pixbuf_get_has_alpha(pixbuf) ? GDK_PIXBUF(g_object_ref(pixbuf))
                                                           : gdk_pixbuf_add_alpha(pixbuf, FALSE, 0, 0, 0);
        if (gdk_pixbuf_get_width(rgba) != size || gdk_pixbuf_get_height(rgba) != size) {
            GdkPixbuf* scaled = gdk_pixbuf_scale_simple(rgba, size, size, GDK_INTERP_BILINEAR);
            g_object_unref(rgba);
            rgba = scaled;
        }
        if (rgba) {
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

    textidns = MakeIconTexture("icons/new.png", 32);
    textidpont = MakeIconTexture("icons/pont.png", 16);

    EndGl(widget);
}

gboolean ConfigGl(GtkWidget* widget, GdkEventConfigure*, gpointer) {
    if (!BeginGl(widget)) return TRUE;
    width = widget->allocation.width;
    height = widget->allocation.height;
    SetViewProjection();
    EndGl(widget);

    GdkPixbuf* picture = gdk_pixbuf_new_from_file("icons/crosshair.png", nullptr);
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
    DrawFrame(widget, nullptr);
    return TRUE;
}

gboolean TimeLoop(gpointer widget) {
    GtkWidget* area = static_cast<GtkWidget*>(widget);
    if (TimeStep() && area && area->window) gdk_window_invalidate_rect(area->window, nullptr, FALSE);
    RecoveryTick();
    return TRUE;
}

bool ReadBackFrame(GtkWidget* area, std::vector<unsigned char>& rgba, int& w, int& h) {
    w = h = 0;
    rgba.clear();
    if (!area || !GTK_WIDGET_REALIZED(area) || !DrawFrame(area, &rgba)) return false;
    w = width;
    h = height;
    return true;
}
