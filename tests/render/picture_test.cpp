// "Create image..." in the window: the progress dialog stepping the renderer one tick at a
// time, Cancel, the preview and Save, and the same picture drawn off screen by tolvane-cli.
#include "render/image.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <glib/gstdio.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "edit/rebuild.h"
#include "render/picturegl.h"
#include "scene/pvn.h"
#include "scene/scene.h"
#include "support/builders.h"
#include "support/dialog_steps.h"
#include "support/gui_fixture.h"
#include "view/picture.h"

namespace {

class PictureWindowTest : public GuiFolderTest {
protected:
    // The renderer's ticks while its progress dialog is up: true once it has finished.
    static std::function<bool()> RenderTicks() {
        return [] {
            if (cidialog) Ticks(1);
            return cidialog == nullptr && cisign == 0;
        };
    }
};

// The picture a PNG file holds, RGBA top row first; empty when it cannot be read.
std::vector<unsigned char> ReadPng(const std::string& path) {
    GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file(path.c_str(), nullptr);
    std::vector<unsigned char> rgba;
    if (!pixbuf) return rgba;
    const int w = gdk_pixbuf_get_width(pixbuf), h = gdk_pixbuf_get_height(pixbuf);
    if (w == PICTUREWIDTH && h == PICTUREHEIGHT && gdk_pixbuf_get_has_alpha(pixbuf)) {
        const int stride = gdk_pixbuf_get_rowstride(pixbuf);
        const guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
        for (int y = 0; y < h; y++) rgba.insert(rgba.end(), pixels + y * stride, pixels + y * stride + w * 4);
    }
    g_object_unref(pixbuf);
    return rgba;
}

TEST_F(PictureWindowTest, ThePictureSavedFromThePreviewIsTheOneDrawnOffScreen) {
    // The example with a sharp corner, turned so that no side is seen exactly edge on (where a
    // side is a line, which pixels it touches is up to the rasterizer's rounding).
    ASSERT_TRUE(OpenPvn("examples/sharp.pvn"));
    for (int i = 0; i < shapenumber(); i++) {
        for (Vec3& p : shapes[i]->points) {
            const float c = 0.8f, s = 0.6f;
            p = {c * p.x + s * p.z, p.y, c * p.z - s * p.x};
            p = {p.x, c * p.y - s * p.z, c * p.z + s * p.y};
        }
        RebuildShape(i, CHANGE_POINTS);
    }
    const std::string scene = dir + "/turned.pvn";
    ASSERT_TRUE(SavePvn(scene.c_str()));
    const std::string saved = dir + "/window.png", headless = dir + "/headless.png";
    bool previewed = false;
    Script(Then({RenderTicks(),
                 [&] {
                     if (!Dialog("Image preview")) return false;
                     previewed = finishedpicture.size() == static_cast<size_t>(PICTUREWIDTH) * PICTUREHEIGHT * 4;
                     gtk_dialog_response(GTK_DIALOG(Dialog("Image preview")), GTK_RESPONSE_OK);
                     return true;
                 }},
                Choose("Save image", saved)));
    CreateImage(nullptr, nullptr);
    EXPECT_TRUE(previewed);
    EXPECT_TRUE(finishedpicture.empty()) << "the picture is released with the preview";
    EXPECT_EQ(cisign, 0);

    const std::string command = std::string(TOLVANE_CLI) + " render " + scene + " " + headless;
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::vector<unsigned char> a = ReadPng(saved), b = ReadPng(headless);
    ASSERT_FALSE(a.empty());
    ASSERT_EQ(a.size(), b.size());
    // The same pixels are covered, to the level; the colours agree within one level but where a
    // pass's sample falls on the edge between two triangles, which the window's rasterizer (its
    // buffer upside down) gives to the other triangle than the off-screen one does.
    int differing = 0, covered = 0, coverage = 0;
    for (size_t p = 0; p < a.size(); p += 4) {
        if (a[p + 3] != 0) covered++;
        if (std::abs(a[p + 3] - b[p + 3]) > 1) coverage++;
        for (int c = 0; c < 3; c++)
            if (std::abs(a[p + c] - b[p + c]) > 1) {
                differing++;
                break;
            }
    }
    EXPECT_GT(covered, 10000) << "the shape is in the picture";
    EXPECT_EQ(coverage, 0) << "pixels covered differently";
    EXPECT_LT(differing, covered / 100) << "pixels differing by more than one level, of " << covered;
}

TEST_F(PictureWindowTest, CancelStopsTheRenderingAndReleasesEverything) {
    ASSERT_TRUE(OpenPvn("examples/cube.pvn"));
    Script({[] {
        if (!cidialog) return false;
        Ticks(3);   // under way: collected, keyed
        gtk_dialog_response(GTK_DIALOG(cidialog), GTK_RESPONSE_CANCEL);
        return true;
    }});
    CreateImage(nullptr, nullptr);
    EXPECT_EQ(cisign, 0);
    EXPECT_EQ(picturework.state, 0);
    EXPECT_TRUE(picturework.hszog.empty());
    EXPECT_EQ(picturework.gllist, 0u);
    EXPECT_TRUE(finishedpicture.empty());
    EXPECT_EQ(cidialog, nullptr);
    // The view draws again.
    Ticks(2);
    const Frame frame = ReadFrame();
    EXPECT_GT(frame.w, 0);
}

TEST_F(PictureWindowTest, AnEmptySceneGivesAFullyTransparentPictureAndAnUnwritableFileAnError) {
    bool transparent = false;
    Script({RenderTicks(), [&] {
                if (!Dialog("Image preview")) return false;
                transparent = finishedpicture.size() == static_cast<size_t>(PICTUREWIDTH) * PICTUREHEIGHT * 4;
                for (size_t p = 3; p < finishedpicture.size() && transparent; p += 4) transparent = finishedpicture[p] == 0;
                std::string error;
                const std::string bad = dir + "/missing/picture.png";
                EXPECT_FALSE(SavePicturePng(bad.c_str(), finishedpicture, error));
                EXPECT_NE(error.find("Can't save the picture"), std::string::npos) << error;
                EXPECT_FALSE(std::filesystem::exists(bad));
                gtk_dialog_response(GTK_DIALOG(Dialog("Image preview")), GTK_RESPONSE_CANCEL);
                return true;
            }});
    CreateImage(nullptr, nullptr);
    EXPECT_TRUE(transparent);
    EXPECT_TRUE(std::filesystem::is_empty(dir));

    // Off screen: the same transparent picture, and a file that cannot be written fails with
    // status 1, the reason on standard error and nothing written.
    const std::string empty = dir + "/empty.pvn", picture = dir + "/empty.png";
    ASSERT_TRUE(SavePvn(empty.c_str()));
    ASSERT_EQ(std::system((std::string(TOLVANE_CLI) + " render " + empty + " " + picture).c_str()), 0);
    const std::vector<unsigned char> headless = ReadPng(picture);
    ASSERT_FALSE(headless.empty());
    for (size_t p = 3; p < headless.size(); p += 4) ASSERT_EQ(headless[p], 0) << p;
    const std::string bad = dir + "/missing/picture.png";
    const int status = std::system((std::string(TOLVANE_CLI) + " render " + empty + " " + bad + " 2>" + dir + "/err").c_str());
    EXPECT_EQ(WEXITSTATUS(status), 1);
    std::ifstream err(dir + "/err");
    const std::string message((std::istreambuf_iterator<char>(err)), std::istreambuf_iterator<char>());
    EXPECT_NE(message.find("Can't save the picture"), std::string::npos) << message;
    EXPECT_FALSE(std::filesystem::exists(bad));
}

TEST_F(PictureWindowTest, WithoutTheProgramsThePictureTakesTheViewsFallbackColours) {
    // A square facing the viewer, its front light red and shadow blue, covering the centre.
    auto square = MakeOneSide({{-0.2f, -0.2f, 0}, {0.2f, -0.2f, 0}, {0.2f, 0.2f, 0}, {-0.2f, 0.2f, 0}});
    square->sides[0].colors = {{1, 0, 0, 1}, {0, 0, 1, 1}, 1, {0, 1, 0, 1}, {0, 1, 0, 1}, 1};
    AddShape(std::move(square));
    AddTreeIter(0, TREE_SHAPE, "square");
    RebuildScene(CHANGE_COMPLETE);
    const unsigned char kept = shaderok;
    shaderok = 0;
    unsigned char centre[4] = {};
    Script({RenderTicks(), [&] {
                if (!Dialog("Image preview")) return false;
                const size_t p = (static_cast<size_t>(PICTUREHEIGHT / 2) * PICTUREWIDTH + PICTUREWIDTH / 2) * 4;
                std::copy(finishedpicture.begin() + p, finishedpicture.begin() + p + 4, centre);
                gtk_dialog_response(GTK_DIALOG(Dialog("Image preview")), GTK_RESPONSE_CANCEL);
                return true;
            }});
    CreateImage(nullptr, nullptr);
    shaderok = kept;
    float want[4];
    GetTriangleColor(shapes[0]->sides[0], {0, 0, 1}, 1.0f, want);
    for (int c = 0; c < 4; c++) EXPECT_NEAR(centre[c], want[c] * 255, 1.5) << c;
}

}  // namespace
