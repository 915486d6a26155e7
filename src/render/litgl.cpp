// The OpenGL state and programs shared by the view and the picture.
#include "render/litgl.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstring>

#include "view/view.h"

// Sets up the drawing state of a GL context, loads the four ARB programs and switches the lit pair
// on and off around drawing. SetUpGlState comes first, with the context current and glentries
// filled; it settles shaderok and antialiasingok, the former through LoadPrograms. UseLitPrograms
// then reads shaderok to decide whether programs are bound, and SceneHighDraw wraps it around one
// display list. The lights serve as parameters: the lit fragment program reads its colours from
// their diffuse and specular values. SetViewProjection stands apart and can be called again
// whenever the view's viewport and matrices must be restored.
unsigned char shaderok = 1;
unsigned char antialiasingok = 1;
// Stays 0 until LoadPrograms generates the names. They remain here even when a text is rejected,
// so shaderok, not a nonzero id, tells whether the programs can be used.
unsigned int arbid[4] = {0, 0, 0, 0};
GlEntries glentries;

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
// The entries are stored with a placeholder signature and must be cast back to their real type
// before a call. A null entry stays null through the cast, which lets callers test the result.
PFNGLGENPROGRAMSARBPROC GenPrograms() { return reinterpret_cast<PFNGLGENPROGRAMSARBPROC>(glentries.genprograms); }
PFNGLBINDPROGRAMARBPROC BindProgram() { return reinterpret_cast<PFNGLBINDPROGRAMARBPROC>(glentries.bindprogram); }
PFNGLPROGRAMSTRINGARBPROC ProgramString() {
    return reinterpret_cast<PFNGLPROGRAMSTRINGARBPROC>(glentries.programstring);
}
PFNGLBLENDFUNCSEPARATEPROC BlendFuncSeparate() {
    return reinterpret_cast<PFNGLBLENDFUNCSEPARATEPROC>(glentries.blendfuncseparate);
}
}  // namespace

bool LoadPrograms() {
    // Checked before any GL call, so a context lacking one entry point leaves arbid and the GL
    // state untouched.
    if (!GenPrograms() || !BindProgram() || !ProgramString()) return false;
    const GLenum targets[4] = {GL_VERTEX_PROGRAM_ARB, GL_FRAGMENT_PROGRAM_ARB, GL_VERTEX_PROGRAM_ARB,
                               GL_FRAGMENT_PROGRAM_ARB};
    bool loaded = true;
    glEnable(GL_VERTEX_PROGRAM_ARB);
    glEnable(GL_FRAGMENT_PROGRAM_ARB);
    GenPrograms()(4, arbid);
    for (int i = 0; i < 4; i++) {
        // The text goes into whichever program is bound to the target, so the bind has to come
        // first. After the loop the plane programs, 2 and 3, are the ones left bound.
        BindProgram()(targets[i], arbid[i]);
        ProgramString()(targets[i], GL_PROGRAM_FORMAT_ASCII_ARB, static_cast<GLsizei>(std::strlen(programtexts[i])),
                        programtexts[i]);
        GLint position = -1;
        glGetIntegerv(GL_PROGRAM_ERROR_POSITION_ARB, &position);
        // The error position is -1 for an accepted text and otherwise the offset where parsing
        // failed. One rejection fails the whole set, though the remaining texts are still loaded.
        if (position != -1) loaded = false;
    }
    glDisable(GL_VERTEX_PROGRAM_ARB);
    glDisable(GL_FRAGMENT_PROGRAM_ARB);
    // A rejected text also raises a GL error; emptying the queue keeps it from being taken for the
    // failure of a later call.
    while (glGetError() != GL_NO_ERROR) {
    }
    return loaded;
}

void SetUpGlState(bool gl14, bool arbprograms) {
    glClearColor(0.3f, 0.3f, 0.3f, 0.0f);
    glClearDepth(1.0);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LINE_SMOOTH);
    glEnable(GL_POINT_SMOOTH);
    glEnable(GL_BLEND);
    if (!gl14 || !BlendFuncSeparate()) {
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        antialiasingok = 0;
    } else {
        // Colours blend as in the fallback, but alpha becomes source squared plus destination
        // squared. Source alpha 0.5 over an opaque pixel gives 0.25 + 1, clamped to 1, where the
        // single function gives 0.25 + 0.5 = 0.75 and leaves the pixel partly transparent.
        BlendFuncSeparate()(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA, GL_DST_ALPHA);
        antialiasingok = 1;
    }
    glPointSize(5.0f);
    // When arbprograms is false, LoadPrograms is not called at all and arbid keeps its values.
    shaderok = arbprograms && LoadPrograms() ? 1 : 0;
}

void UseLitPrograms(bool on) {
    // Without the programs there is nothing to bind; the lights still carry the colours.
    if (shaderok) {
        if (on) {
            glEnable(GL_VERTEX_PROGRAM_ARB);
            glEnable(GL_FRAGMENT_PROGRAM_ARB);
            // Bound on each call, because a target holds one program at a time and loading leaves
            // the plane pair there. The fragment program negates the normal when light 0's ambient
            // z is below 0: the picture's SetLights passes -1 for that and 1 to keep it.
            BindProgram()(GL_VERTEX_PROGRAM_ARB, arbid[0]);
            BindProgram()(GL_FRAGMENT_PROGRAM_ARB, arbid[1]);
        } else {
            glDisable(GL_FRAGMENT_PROGRAM_ARB);
            glDisable(GL_VERTEX_PROGRAM_ARB);
        }
    }
    // GL_LIGHTING is not touched here; the picture's display list switches it itself.
    if (on) {
        glEnable(GL_LIGHT0);
        glEnable(GL_LIGHT1);
    } else {
        glDisable(GL_LIGHT0);
        glDisable(GL_LIGHT1);
    }
}

// The list holds light values and geometry but binds no program, so the programs must be on when
// it is called. Afterwards both are off, whatever their state was before.
void SceneHighDraw(unsigned int list) {
    UseLitPrograms(true);
    glCallList(list);
    UseLitPrograms(false);
}

void SetViewProjection() {
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    float x = 0.5f, y = 0.5f;
    // Extents are asked for only when the area has a size. Otherwise 0.5 stays, giving a range of
    // -0.5 to 0.5, since glOrtho rejects equal left and right bounds.
    if (width > 0 && height > 0) GetViewExtents(x, y);
    glOrtho(-x, x, -y, y, -2, 2);
    // Model-view is left as the current matrix mode, so transformations that follow act on it and
    // not on the projection.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}
