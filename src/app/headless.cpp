// The picture without a display.
#include "app/headless.h"

#include <GL/osmesa.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "render/litgl.h"
#include "render/picturegl.h"
#include "scene/report.h"
#include "view/picture.h"
#include "view/view.h"

namespace {
// Holds the tenth printed last; -1 equals no tenth of a percentage from 0 up, so the first report
// prints.
int lasttenth = -1;
void PrintProgress(double percent) {
    // Truncation groups the reports: 37.5 gives 3 and prints 30%, and later values below 40 print
    // nothing.
    const int tenth = static_cast<int>(percent / 10);
    if (tenth == lasttenth) return;
    lasttenth = tenth;
    std::printf("rendering... %d%%\n", tenth * 10);
    std::fflush(stdout);
}

void (*Entry(const char* name))() { return reinterpret_cast<void (*)()>(OSMesaGetProcAddress(name)); }

// Matches whole names in the space-separated list: a bare strstr would also accept a name that
// only begins or ends a longer one. The start is tested first, so at[-1] is not read before the
// string.
bool Offers(const char* extensions, const char* name) {
    if (!extensions) return false;
    const size_t n = std::strlen(name);
    for (const char* at = std::strstr(extensions, name); at; at = std::strstr(at + 1, name))
        if ((at == extensions || at[-1] == ' ') && (at[n] == ' ' || at[n] == '\0')) return true;
    return false;
}
}  // namespace

bool OpenOffScreen(OffScreen& screen) {
    OSMesaContext context = OSMesaCreateContextExt(OSMESA_RGBA, 24, 0, 16, nullptr);
    if (!context) context = OSMesaCreateContextExt(OSMESA_RGBA, 24, 0, 0, nullptr);
    if (!context) return false;
    // Sized before the context is made current, because Mesa draws straight into this memory, four
    // bytes per pixel; it must not be reallocated while the context uses it.
    screen.buffer.assign(static_cast<size_t>(TILESIZE) * TILESIZE * 4, 0);
    if (!OSMesaMakeCurrent(context, screen.buffer.data(), GL_UNSIGNED_BYTE, TILESIZE, TILESIZE)) {
        // screen.context is not set yet, so CloseOffScreen could not free this context.
        OSMesaDestroyContext(context);
        return false;
    }
    screen.context = context;
    glentries.genprograms = Entry("glGenProgramsARB");
    glentries.bindprogram = Entry("glBindProgramARB");
    glentries.programstring = Entry("glProgramStringARB");
    glentries.blendfuncseparate = Entry("glBlendFuncSeparate");
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // Both stay 0 without a readable version, which then counts as older than 1.4; "2.1 Mesa"
    // gives 2 and 1.
    int major = 0, minor = 0;
    if (version) std::sscanf(version, "%d.%d", &major, &minor);
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    SetUpGlState(major > 1 || (major == 1 && minor >= 4),
                 Offers(extensions, "GL_ARB_vertex_program") && Offers(extensions, "GL_ARB_fragment_program"));
    return true;
}

void CloseOffScreen(OffScreen& screen) {
    // The context goes before the buffer it draws into.
    if (screen.context) OSMesaDestroyContext(static_cast<OSMesaContext>(screen.context));
    screen = OffScreen{};
}

bool RenderOffScreen(const char* path, bool progress) {
    OffScreen screen;
    if (!OpenOffScreen(screen)) {
        ReportError("Can't make an off-screen OpenGL context!");
        return false;
    }
    // The window's size only decides what a frame culls, which a picture does not.
    width = height = 0;
    lasttenth = -1;
    picturehooks.progress = progress ? PrintProgress : nullptr;
    RenderPictureNow();
    picturehooks.progress = nullptr;
    std::string error;
    const bool saved = SavePicturePng(path, finishedpicture, error);
    ReleasePicture();
    CloseOffScreen(screen);
    // Reported after the cleanup, which thus runs whether or not the file was written.
    if (!saved) ReportError(error.c_str());
    return saved;
}
