// The picture renderer's steps that draw, and saving the picture.
#include "render/picturegl.h"

#include <GL/gl.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "render/litgl.h"
#include "scene/fileio.h"
#include "view/picture.h"
#include "view/view.h"

PictureHooks picturehooks;
std::vector<unsigned char> finishedpicture;

namespace {
bool accumbuffer = false;        // the context has an accumulation buffer
std::vector<float> passsum;      // without one: the weighted sum of the tile's passes
std::vector<unsigned char> tile;

void Progress(double percent) {
    if (picturehooks.progress) picturehooks.progress(percent);
}

void DeleteList(PictureWork& work) {
    if (work.gllist != 0) glDeleteLists(work.gllist, 1);
    work.gllist = 0;
}

// The lights of one triangle: the colour block as it is (no fade) and its facing.
void SetLights(const PictureTriangle& t) {
    const ColorBlock& c = t.colors;
    glLightfv(GL_LIGHT0, GL_DIFFUSE, c.frontlight);
    glLightfv(GL_LIGHT0, GL_SPECULAR, c.frontshadow);
    glLightfv(GL_LIGHT1, GL_DIFFUSE, c.backlight);
    glLightfv(GL_LIGHT1, GL_SPECULAR, c.backshadow);
    const float ambient[4] = {c.frontacuity, c.backacuity, t.front ? 1.0f : -1.0f, 1};
    glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
}

bool SameLights(const PictureTriangle& a, const PictureTriangle& b) {
    return a.front == b.front && std::memcmp(&a.colors, &b.colors, sizeof(ColorBlock)) == 0;
}

// Step 4: every triangle farthest first. A run of triangles with the same lights is one
// begin-end pair under one setting: the picture of setting them per triangle.
void CompileList(PictureWork& work) {
    glNewList(work.gllist, GL_COMPILE);
    const int n = work.trianglenumber;
    for (int k = 0; k < n;) {
        const PictureTriangle& first = work.hszog[static_cast<size_t>(work.zindex[k])];
        if (shaderok) {
            glEnable(GL_LIGHTING);
            SetLights(first);
        }
        glBegin(GL_TRIANGLES);
        int j = k;
        for (; j < n; j++) {
            const PictureTriangle& t = work.hszog[static_cast<size_t>(work.zindex[j])];
            if (j > k && shaderok && !SameLights(first, t)) break;
            if (!shaderok) {
                // The colours the view computes without the programs, from the triangle's normal.
                Side side;
                side.colors = t.colors;
                float rgba[4];
                const Vec3 a = t.points[0], b = t.points[1], c = t.points[2];
                const float ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
                const float vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
                GetTriangleColor(side, {uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx}, 1.0f, rgba);
                glColor4fv(rgba);
            }
            for (int v = 0; v < 3; v++) {
                glNormal3f(t.normals[v].x, t.normals[v].y, t.normals[v].z);
                glVertex3f(t.points[v].x, t.points[v].y, t.points[v].z);
            }
        }
        glEnd();
        if (shaderok) glDisable(GL_LIGHTING);
        k = j;
    }
    glEndList();
}

// Step 5: the tile window.
void SetUpTiling(PictureWork& work) {
    glViewport(0, 0, TILESIZE, TILESIZE);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-TILEHALF, TILEHALF, -TILEHALF, TILEHALF, work.znear, work.zfar);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    work.snumber = work.tnumber = work.accum = 0;
    GLint bits = 0;
    glGetIntegerv(GL_ACCUM_RED_BITS, &bits);
    accumbuffer = bits > 0;
    tile.assign(static_cast<size_t>(TILESIZE) * TILESIZE * 4, 0);
}

// The tile's pixels into the picture, frame-buffer row 255 - r into picture row r of the tile.
void StoreTile(PictureWork& work) {
    const size_t rowbytes = static_cast<size_t>(TILESIZE) * 4;
    for (int r = 0; r < TILESIZE; r++) {
        const size_t to = (static_cast<size_t>(work.tnumber * TILESIZE + r) * PICTUREWIDTH +
                           static_cast<size_t>(work.snumber) * TILESIZE) * 4;
        std::memcpy(&work.imagebuffer[to], &tile[static_cast<size_t>(TILESIZE - 1 - r) * rowbytes], rowbytes);
    }
}

void ReadTile() {
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, TILESIZE, TILESIZE, GL_RGBA, GL_UNSIGNED_BYTE, tile.data());
}

// Step 6: one jittered pass of the current tile.
void TilePass(PictureWork& work) {
    if (work.accum == 0) {
        if (accumbuffer) glClear(GL_ACCUM_BUFFER_BIT);
        else passsum.assign(static_cast<size_t>(TILESIZE) * TILESIZE * 4, 0.0f);
        glPushMatrix();
        float x = 0, y = 0;
        GetTileTranslation(work.snumber, work.tnumber, x, y);
        glTranslatef(x, y, 0);
    }
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glPushMatrix();
    glTranslatef(jitter[work.accum][0], jitter[work.accum][1], 0);
    // The triangles come farthest first, and the tiles' depth range is 40,000 view units: where
    // a silhouette brings the front and the back of a surface within one step of the depth
    // buffer, the later, nearer triangle wins, whatever the buffer's resolution.
    glDepthFunc(GL_LEQUAL);
    SceneHighDraw(work.gllist);
    glDepthFunc(GL_LESS);
    glPopMatrix();
    if (accumbuffer) {
        glAccum(GL_ACCUM, 0.25f);
    } else {
        ReadTile();
        for (size_t k = 0; k < passsum.size(); k++) passsum[k] += 0.25f * static_cast<float>(tile[k]) / 255.0f;
    }
    work.accum++;
    if (work.accum == PASSES) {
        work.accum = 0;
        if (accumbuffer) {
            glAccum(GL_RETURN, 1.0f);
            ReadTile();
        } else {
            for (size_t k = 0; k < passsum.size(); k++)
                tile[k] = static_cast<unsigned char>(std::lround(std::clamp(passsum[k], 0.0f, 1.0f) * 255.0f));
        }
        glPopMatrix();
        StoreTile(work);
        if (++work.snumber == TILECOLUMNS) {
            work.snumber = 0;
            work.tnumber++;
        }
    }
    Progress(40 + 0.75 * ((work.tnumber * TILECOLUMNS + work.snumber) * PASSES + work.accum));
    if (work.tnumber == TILEROWS) work.state = 7;
}

// Everything a rendering holds goes (the picture too, unless taken first), and the view's
// viewport and projection come back: at the end and after a cancel.
void ReleaseRendering(PictureWork& work) {
    DeleteList(work);
    ReleasePictureWork(work);
    std::vector<unsigned char>().swap(tile);
    std::vector<float>().swap(passsum);
    if (width > 0 && height > 0) SetViewProjection();
}

void Finish(PictureWork& work) {
    finishedpicture = std::move(work.imagebuffer);
    ReleaseRendering(work);
    cisign = 0;
    if (picturehooks.finished) picturehooks.finished();
}
}  // namespace

void CreateImageProgress() {
    PictureWork& work = picturework;
    if (cisign == 0) {
        if (work.state != 0) ReleaseRendering(work);
        work.state = 0;
        return;
    }
    switch (work.state) {
    case 0:
        CollectSmallShapes(work);
        work.gllist = glGenLists(1);
        Progress(1);
        work.state = 1;
        break;
    case 1:
        if (!CollectNextLargeShape(work)) {
            work.state = 2;
        } else if (work.trianglenumber > work.tnstart) {
            Progress(1 + 29.0 * (work.tnumber - work.tnstart) / (work.trianglenumber - work.tnstart));
        }
        break;
    case 2:
        PreparePictureKeys(work);
        Progress(31);
        work.state = 3;
        break;
    case 3:
        SetTriangleSequence(work.ztable.data(), work.zindex.data(), work.trianglenumber);
        Progress(33);
        work.state = 4;
        break;
    case 4:
        CompileList(work);
        Progress(40);
        work.state = 5;
        break;
    case 5:
        SetUpTiling(work);
        work.state = 6;
        TilePass(work);
        break;
    case 6: TilePass(work); break;
    case 7: Finish(work); break;
    default: work.state = 0; break;
    }
}

void RenderPictureNow() {
    cisign = 1;
    picturework.state = 0;
    while (cisign != 0) CreateImageProgress();
}

void ReleasePicture() {
    finishedpicture.clear();
    finishedpicture.shrink_to_fit();
}

bool SavePicturePng(const char* path, const std::vector<unsigned char>& rgba, std::string& error) {
    if (rgba.size() != static_cast<size_t>(PICTUREWIDTH) * PICTUREHEIGHT * 4) {
        error = "There is no picture to save!";
        return false;
    }
    GdkPixbuf* pixbuf = gdk_pixbuf_new_from_data(rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8, PICTUREWIDTH,
                                                 PICTUREHEIGHT, PICTUREWIDTH * 4, nullptr, nullptr);
    gchar* buffer = nullptr;
    gsize size = 0;
    GError* failure = nullptr;
    const gboolean encoded =
        gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, "png", &failure, "compression", "9", nullptr);
    g_object_unref(pixbuf);
    if (!encoded) {
        error = std::string("Can't save the picture: ") + (failure ? failure->message : "the PNG writer failed");
        if (failure) g_error_free(failure);
        return false;
    }
    const bool written = WriteFileAtomically(path, std::string_view(buffer, size));
    g_free(buffer);
    if (!written) error = std::string("Can't save the picture to ") + path + "!";
    return written;
}
