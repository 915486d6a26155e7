// The view aids around the shapes, drawn in view space at fixed depths: the background cube,
// plane and snap grid behind the shapes; the reference picture, small cube, centre lines and
// the marker of an armed drawing in front of them.
#include <GL/glew.h>

#include "render/bgdraw.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "edit/active.h"
#include "render/gl.h"
#include "view/background.h"
#include "view/grid.h"

namespace {
// Depths of the layers (view space z; the projection spans -2..2).
constexpr float cubedepth = -1.99f;
constexpr float cubehoverdepth = -1.98f;
constexpr float griddepth = -1.96f;        // pass p at griddepth + p / 40
constexpr float picturedepth = 1.38f;
constexpr float centerlinedepth = 1.4f;
constexpr float markerdepth = 1.5f;
// The plane programs write the depth 0.99 of the depth range; this view depth gives the same
// when the plane is drawn without them.
constexpr float planedepth = -1.96f;

// ---------------------------------------------------------------------------------------------
// Background cube

// One wall: filled and outlined in its colour, lighter by its hover fade when `fade`; with
// the white hover outline in front of it when highlighted.
void DrawWall(int w, float alpha, bool fade) {
    const Active& wall = activebgcube[w];
    const Vec3* p = &cubepoints[4 * w];
    float c[3] = {cubecolors[w][0], cubecolors[w][1], cubecolors[w][2]};
    const bool lit = fade && wall.fade > 0;
    if (lit) {
        const float h = GetCosRate(wall.fade) / 6;
        for (float& v : c) v = v + h * (1 - v);
    }
    glColor4f(c[0], c[1], c[2], alpha);
    glBegin(GL_POLYGON);
    for (int k = 0; k < 4; k++) glVertex3f(p[k].x, p[k].y, cubedepth);
    glEnd();
    glBegin(GL_LINE_LOOP);
    for (int k = 0; k < 4; k++) glVertex3f(p[k].x, p[k].y, cubedepth);
    glEnd();
    if (lit) {
        glColor4f(1, 1, 1, GetCosRate(wall.fade));
        glBegin(GL_LINE_LOOP);
        for (int k = 0; k < 4; k++) glVertex3f(p[k].x, p[k].y, cubehoverdepth);
        glEnd();
    }
}

// The walls as they look with nothing under the pointer.
void DrawCube(const ViewState& view) {
    SetCubeWallsOfFrame(view.bgcube);
    if (view.bgcube == 0) return;
    const float alpha = GetCosRate(view.bgcube);
    for (int w = 0; w < 6; w++)
        if (activebgcube[w].pickable) DrawWall(w, alpha, false);
}

// ---------------------------------------------------------------------------------------------
// Background plane

struct PlaneLine {
    Vec3 ends[2];
    float color[4];
};

float Length(const Vec3& p) { return std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z); }

// Without the plane programs the fade towards the rim is done here: every line is cut into
// short pieces and each piece end gets the alpha program [3] would give that fragment (the
// line's alpha less the distance from the view centre), drawn at the programs' fixed depth.
void DrawPlaneLinesWithoutPrograms(const std::vector<PlaneLine>& lines) {
    constexpr int pieces = 16;
    glBegin(GL_LINES);
    for (const PlaneLine& line : lines) {
        const float* c = line.color;
        const auto end = [&](const Vec3& p) {
            glColor4f(c[0], c[1], c[2], std::max(0.0f, c[3] - Length(p)));
            glVertex3f(p.x, p.y, planedepth);
        };
        const Vec3& a = line.ends[0];
        const Vec3& b = line.ends[1];
        Vec3 previous = a;
        for (int k = 1; k <= pieces; k++) {
            const float u = static_cast<float>(k) / pieces;
            const Vec3 next = {a.x + (b.x - a.x) * u, a.y + (b.y - a.y) * u, a.z + (b.z - a.z) * u};
            end(previous);
            end(next);
            previous = next;
        }
    }
    glEnd();
}

void DrawPlane(const ViewState& view) {
    if (view.bgplane == 0) return;
    const float s = view.scale;
    const float step = GridPower(s) / (10 * s);
    const int n = static_cast<int>(1 / step);
    const float a = GetCosRate(view.bgplane);

    std::vector<PlaneLine> lines;
    lines.reserve(2 + 2 * (2 * static_cast<size_t>(n) + 1));
    lines.push_back({{{0, 0, 0}, {0, -1, 0}}, {0, 0, 0.3f, a}});
    lines.push_back({{{0, 1, 0}, {0, 0, 0}}, {0, 0, 0, a}});
    for (int i = -n; i <= n; i++) {
        const float x = static_cast<float>(i) * step;
        // n step can round to a hair above 1.
        const float w = std::sqrt(std::max(0.0f, 1 - x * x));
        lines.push_back({{{x, 0, w}, {x, 0, -w}}, {0, 0, 0, a}});
        lines.push_back({{{w, 0, x}, {-w, 0, x}}, {0, 0, 0, a}});
    }

    // All ends are turned, and given perspective, as one batch.
    std::vector<Vec3> ends;
    ends.reserve(lines.size() * 2);
    for (const PlaneLine& line : lines) ends.insert(ends.end(), line.ends, line.ends + 2);
    Rotate(view, ends.data(), static_cast<int>(ends.size()));
    // ends[2] is the turned (0, 1, 0): below zero the plane is seen from above.
    const float blue = ends[2].z < 0 ? 0.3f : 0.0f;
    if (view.perspective != 0) SetPerspective(ends.data(), static_cast<int>(ends.size()), view.perspective);
    for (size_t k = 0; k < lines.size(); k++) {
        lines[k].ends[0] = ends[2 * k];
        lines[k].ends[1] = ends[2 * k + 1];
        if (k >= 2) lines[k].color[2] = blue;
    }

    if (!shaderok) {
        DrawPlaneLinesWithoutPrograms(lines);
        return;
    }
    glEnable(GL_VERTEX_PROGRAM_ARB);
    glEnable(GL_FRAGMENT_PROGRAM_ARB);
    glBindProgramARB(GL_VERTEX_PROGRAM_ARB, arbid[2]);
    glBindProgramARB(GL_FRAGMENT_PROGRAM_ARB, arbid[3]);
    glBegin(GL_LINES);
    for (const PlaneLine& line : lines) {
        glColor4fv(line.color);
        for (const Vec3& p : line.ends) glVertex3f(p.x, p.y, p.z);
    }
    glEnd();
    glDisable(GL_VERTEX_PROGRAM_ARB);
    glDisable(GL_FRAGMENT_PROGRAM_ARB);
}

// ---------------------------------------------------------------------------------------------
// Snap grid

// Pass 0 draws the odd lines, pass 1 every fourth line from 2, pass 2 every fourth from 0;
// bit tests, so negative indexes follow the same pattern.
bool PassTakes(int pass, long long i) {
    if (pass == 0) return (i & 1) != 0;
    if (pass == 1) return (i & 3) == 2;
    return (i & 3) == 0;
}

// The grid lines across one direction of the view: the first index at or above the view's
// lower edge (centre c, half extent e, model units) and how many fit; none when the numbers
// run out of range.
bool GridRange(float c, float e, float g, long long& first, long long& count) {
    const float v = (c - e) / g;
    const float number = 2 * e / g;
    if (!std::isfinite(v) || !std::isfinite(number) || std::fabs(v) > 1e15f || number > 1e6f) return false;
    first = v < 0 ? static_cast<long long>(v) : static_cast<long long>(v) + 1;
    count = static_cast<long long>(number);
    return true;
}

void DrawGrid(const ViewState& view) {
    if (view.gradient == 0) return;
    const float s = view.scale;
    const float g = 1 / (30 * GridPower(s));
    float ex, ey;
    GetViewExtents(ex, ey);
    const float X = ex / s, Y = ey / s;
    Vec3 p = view.position;
    Rotate(view, &p, 1);
    long long yfirst = 0, ycount = 0, xfirst = 0, xcount = 0;
    const bool rows = GridRange(p.y, Y, g, yfirst, ycount);
    const bool columns = GridRange(p.x, X, g, xfirst, xcount);

    glColor4f(1.0f, 0.7f, 0.2f, 0.5f * GetCosRate(view.gradient));
    const float widths[3] = {0.5f, 1.0f, 2.0f};
    for (int pass = 0; pass < 3; pass++) {
        const float z = griddepth + static_cast<float>(pass) / 40;
        glLineWidth(widths[pass]);
        glBegin(GL_LINES);
        for (long long i = yfirst; rows && i < yfirst + ycount; i++) {
            if (!PassTakes(pass, i)) continue;
            const float y = (static_cast<float>(i) * g - p.y) * s;
            glVertex3f(X * s, y, z);
            glVertex3f(-X * s, y, z);
        }
        for (long long i = xfirst; columns && i < xfirst + xcount; i++) {
            if (!PassTakes(pass, i)) continue;
            const float x = (static_cast<float>(i) * g - p.x) * s;
            glVertex3f(x, Y * s, z);
            glVertex3f(x, -Y * s, z);
        }
        glEnd();
    }
    glLineWidth(1.0f);
}

// ---------------------------------------------------------------------------------------------
// Reference picture

struct Picture {
    bool exists = false;
    GLuint texture = 0;
    float tx = 0, ty = 0;   // texture coordinate extents of the picture
    Vec3 ipoints[4];        // corners in model space, fixed when the texture was made
    Vec3 ipointst[4];       // the corners in view space for the current frame
};
Picture picture;
// Textures forgotten outside a frame, deleted at the next one (a GL context is current then).
std::vector<GLuint> staletextures;

// The texture and the corners, from the picture of the image widget and the view as it is
// now; false when the widget holds no picture.
bool MakePicture(const ViewState& view) {
    GtkWidget* widget = static_cast<GtkWidget*>(view.bgimage);
    if (!widget || !GTK_IS_IMAGE(widget) || gtk_image_get_storage_type(GTK_IMAGE(widget)) != GTK_IMAGE_PIXBUF)
        return false;
    GdkPixbuf* source = gtk_image_get_pixbuf(GTK_IMAGE(widget));
    if (!source || gdk_pixbuf_get_bits_per_sample(source) != 8) return false;
    const int channels = gdk_pixbuf_get_n_channels(source);
    if (channels != 3 && channels != 4) return false;

    // A picture larger than the largest texture is scaled down to fit in one.
    GLint maxsize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxsize);
    GdkPixbuf* pixbuf = GDK_PIXBUF(g_object_ref(source));
    const int longest = std::max(gdk_pixbuf_get_width(source), gdk_pixbuf_get_height(source));
    if (maxsize > 0 && longest > maxsize) {
        const double f = static_cast<double>(maxsize) / longest;
        GdkPixbuf* scaled = gdk_pixbuf_scale_simple(
            source, std::max(1, static_cast<int>(gdk_pixbuf_get_width(source) * f)),
            std::max(1, static_cast<int>(gdk_pixbuf_get_height(source) * f)), GDK_INTERP_BILINEAR);
        g_object_unref(pixbuf);
        pixbuf = scaled;
        if (!pixbuf) return false;
    }

    const int w = gdk_pixbuf_get_width(pixbuf), h = gdk_pixbuf_get_height(pixbuf);
    int n = 1;
    while (n < std::max(w, h)) n *= 2;
    const size_t stride = static_cast<size_t>(n) * channels;
    std::vector<unsigned char> buffer(stride * n, 0);
    const guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
    const int rowstride = gdk_pixbuf_get_rowstride(pixbuf);
    for (int y = 0; y < h; y++) {
        unsigned char* row = &buffer[stride * y];
        std::copy(pixels + static_cast<size_t>(y) * rowstride,
                  pixels + static_cast<size_t>(y) * rowstride + static_cast<size_t>(w) * channels, row);
        if (channels == 4)
            for (int x = 0; x < w; x++) row[4 * x + 3] = static_cast<unsigned char>(row[4 * x + 3] / 3);
    }
    g_object_unref(pixbuf);

    // Fitted into the view with its proportions kept, along the side it reaches first.
    float ex, ey;
    GetViewExtents(ex, ey);
    float dx, dy;
    if (static_cast<float>(h) / height < static_cast<float>(w) / width) {
        dx = ex;
        dy = ex * h / w;
    } else {
        dx = ey * w / h;
        dy = ey;
    }
    picture.tx = static_cast<float>(w) / n;
    picture.ty = static_cast<float>(h) / n;

    const GLenum format = channels == 3 ? GL_RGB : GL_RGBA;
    glGenTextures(1, &picture.texture);
    glBindTexture(GL_TEXTURE_2D, picture.texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), n, n, 0, format, GL_UNSIGNED_BYTE, buffer.data());

    // From now on the picture stays where it is in the scene.
    picture.ipoints[0] = {-dx, dy, 0};
    picture.ipoints[1] = {dx, dy, 0};
    picture.ipoints[2] = {dx, -dy, 0};
    picture.ipoints[3] = {-dx, -dy, 0};
    ReTransferPoints(view, picture.ipoints, 4);
    picture.exists = true;
    return true;
}

void DrawPicture(const ViewState& view) {
    if (view.imagebg == 0) {
        if (picture.exists) {
            glDeleteTextures(1, &picture.texture);
            picture = Picture{};
        }
        return;
    }
    if (!picture.exists && !MakePicture(view)) return;
    std::copy(picture.ipoints, picture.ipoints + 4, picture.ipointst);
    TransferPoints(view, picture.ipointst, 4);
    const Vec3* p = picture.ipointst;
    const float tx = picture.tx, ty = picture.ty;
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, picture.texture);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    // With replace an RGB picture takes this alpha; an RGBA picture keeps its own (already /3).
    glColor4f(0, 0, 0, 0.3f * GetCosRate(view.imagebg));
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex3f(p[0].x, p[0].y, picturedepth);
    glTexCoord2f(tx, 0);
    glVertex3f(p[1].x, p[1].y, picturedepth);
    glTexCoord2f(tx, ty);
    glVertex3f(p[2].x, p[2].y, picturedepth);
    glTexCoord2f(0, ty);
    glVertex3f(p[3].x, p[3].y, picturedepth);
    glEnd();
    glDisable(GL_TEXTURE_2D);
}

// ---------------------------------------------------------------------------------------------
// Small cube, centre lines, marker

void DrawSmallCube(const ViewState& view) {
    if (view.smallcube == 0) return;
    Vec3 corners[24];
    for (int w = 0; w < 6; w++)
        for (int k = 0; k < 4; k++) corners[4 * w + k] = smallcubewalls[w][k];
    Rotate(view, corners, 24);
    SetPerspective(corners, 24, 15);
    float ex, ey;
    GetViewExtents(ex, ey);
    for (Vec3& c : corners) c = {c.x + ex - 0.05f, c.y + ey - 0.05f, c.z + 1.5f};

    const float alpha = GetCosRate(view.smallcube);
    bool drawn[6] = {};
    for (int w = 0; w < 6; w++) {
        const Vec3* p = &corners[4 * w];
        if (!(FacingOfCorners(p[0], p[1], p[2]) < 0)) continue;
        glColor4f(smallcubecolors[w][0], smallcubecolors[w][1], smallcubecolors[w][2], alpha);
        glBegin(GL_POLYGON);
        for (int k = 0; k < 4; k++) glVertex3f(p[k].x, p[k].y, p[k].z);
        glEnd();
        drawn[w] = true;
    }
    glColor4f(0, 0, 0, alpha);
    glBegin(GL_LINES);
    for (const CubeEdge& edge : smallcubeedges) {
        if (!drawn[edge.walls[0]] && !drawn[edge.walls[1]]) continue;
        for (int corner : edge.corners) glVertex3f(corners[corner].x, corners[corner].y, corners[corner].z + 0.006f);
    }
    glEnd();
}

void DrawCenterLines(const ViewState& view) {
    if (view.centerlines == 0) return;
    glColor4f(1, 0.2f, 0, GetCosRate(view.centerlines));
    glBegin(GL_LINES);
    glVertex3f(-2, 0, centerlinedepth);
    glVertex3f(2, 0, centerlinedepth);
    glVertex3f(0, -2, centerlinedepth);
    glVertex3f(0, 2, centerlinedepth);
    glEnd();
}

void DrawNewMarker() {
    if (!newsign) return;
    float xo, yo;
    if (width > height) {
        xo = static_cast<float>(width) / static_cast<float>(height) / 2 - 0.05f;
        yo = 0.48f;
    } else {
        xo = 0.48f;
        yo = static_cast<float>(height) / static_cast<float>(width) / 2 - 0.05f;
    }
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glBindTexture(GL_TEXTURE_2D, textidns);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex3f(-xo - 0.03f, yo, markerdepth);
    glTexCoord2f(1, 0);
    glVertex3f(-xo + 0.03f, yo, markerdepth);
    glTexCoord2f(1, 1);
    glVertex3f(-xo + 0.03f, yo - 0.06f, markerdepth);
    glTexCoord2f(0, 1);
    glVertex3f(-xo - 0.03f, yo - 0.06f, markerdepth);
    glEnd();
    glDisable(GL_TEXTURE_2D);
}
}  // namespace

void BgDrawBefore(const ViewState& view) {
    DrawCube(view);
    DrawPlane(view);
    DrawGrid(view);
}

void BgDrawHighlights(const ViewState& view) {
    if (view.bgcube == 0) return;
    const float alpha = GetCosRate(view.bgcube);
    glDepthFunc(GL_LEQUAL);
    for (int w = 0; w < 6; w++)
        if (activebgcube[w].pickable && activebgcube[w].fade > 0) DrawWall(w, alpha, true);
    glDepthFunc(GL_LESS);
}

void BgDrawAfter(const ViewState& view) {
    if (!staletextures.empty()) {
        glDeleteTextures(static_cast<GLsizei>(staletextures.size()), staletextures.data());
        staletextures.clear();
    }
    DrawPicture(view);
    DrawSmallCube(view);
    DrawCenterLines(view);
    DrawNewMarker();
}

void ResetBackgroundPicture() {
    if (picture.exists) staletextures.push_back(picture.texture);
    picture = Picture{};
}
