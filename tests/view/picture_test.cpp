// The picture's data: which triangles it collects, their order far to near, the preview.
#include "view/picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "edit/rebuild.h"
#include "support/builders.h"
#include "support/scene_fixture.h"
#include "view/view.h"

namespace {

class PictureTest : public SceneTest {
protected:
    void TearDown() override {
        cisign = 0;
        ReleasePictureWork(picturework);
        SceneTest::TearDown();
    }
    // Collects as the renderer's first steps do (small shapes, then every large one).
    static PictureWork Collect() {
        PictureWork work;
        cisign = 1;
        CollectSmallShapes(work);
        while (CollectNextLargeShape(work)) {
        }
        PreparePictureKeys(work);
        cisign = 0;
        return work;
    }
    static void AddToScene(std::unique_ptr<Shape> shape) {
        AddShape(std::move(shape));
        AddTreeIter(0, TREE_SHAPE, "s");
        RebuildScene(CHANGE_COMPLETE);
    }
};

TEST_F(PictureTest, SortingIsAscendingWithTheRightRunFirstOnEqualKeys) {
    struct Case {
        const char* what;
        std::vector<float> keys;
        std::vector<int> values, sortedvalues;
    };
    const std::vector<Case> cases = {
        {"three keys, swapped in place", {2, 1, 3}, {0, 1, 2}, {1, 0, 2}},
        {"equal keys: the right run's entries first", {1, 1, 1, 1}, {0, 1, 2, 3}, {2, 3, 0, 1}},
        {"a left key equal to a right one after it", {5, 0, 5, 1, 2}, {0, 1, 2, 3, 4}, {1, 3, 4, 2, 0}},
        {"one key", {7}, {0}, {0}},
    };
    cisign = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<float> keys = c.keys;
        std::vector<int> values = c.values;
        SetTriangleSequence(keys.data(), values.data(), static_cast<int>(keys.size()));
        EXPECT_EQ(values, c.sortedvalues);
        EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
    }
    // Many keys with repeats: sorted, the values moved with their keys.
    std::mt19937 random(7);
    std::vector<float> keys(10007);
    for (float& k : keys) k = static_cast<float>(random() % 500);
    std::vector<int> values(keys.size());
    for (size_t k = 0; k < values.size(); k++) values[k] = static_cast<int>(k);
    const std::vector<float> original = keys;
    SetTriangleSequence(keys.data(), values.data(), static_cast<int>(keys.size()));
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
    for (size_t k = 0; k < values.size(); k++) ASSERT_EQ(keys[k], original[static_cast<size_t>(values[k])]);
    // Without a rendering under way nothing is sorted.
    cisign = 0;
    std::vector<float> unsorted = {3, 2, 1};
    std::vector<int> same = {0, 1, 2};
    SetTriangleSequence(unsorted.data(), same.data(), 3);
    EXPECT_EQ(same, (std::vector<int>{0, 1, 2}));
}

TEST_F(PictureTest, TheCollectionTakesWhatTheViewShowsAndEachSidesShownFaces) {
    // An empty scene: nothing, and a transparent picture.
    PictureWork empty = Collect();
    EXPECT_EQ(empty.trianglenumber, 0);
    ASSERT_EQ(empty.imagebuffer.size(), static_cast<size_t>(PICTUREWIDTH) * PICTUREHEIGHT * 4);
    EXPECT_TRUE(std::all_of(empty.imagebuffer.begin(), empty.imagebuffer.end(), [](unsigned char b) { return b == 0; }));

    // A square facing the viewer, far outside the window but inside the picture's area.
    width = 100;
    height = 100;
    mainview.scale = 0.1f;
    AddToScene(MakeOneSide({{5, 4, 0}, {6, 4, 0}, {6, 5, 0}, {5, 5, 0}}));
    PictureWork front = Collect();
    ASSERT_NE(showtable[0], 0);
    const int rounded = (showtable[0] == 2 ? 9 : 1) * round1[0]->trianglenumber();
    EXPECT_EQ(front.trianglenumber, rounded);
    for (const PictureTriangle& t : front.hszog) EXPECT_EQ(t.front, 1);
    // The same at another window size: view space decides, not pixels.
    width = 700;
    height = 300;
    PictureWork other = Collect();
    ASSERT_EQ(other.hszog.size(), front.hszog.size());
    EXPECT_EQ(std::memcmp(other.hszog.data(), front.hszog.data(), front.hszog.size() * sizeof(PictureTriangle)), 0);

    // Front only: seen from behind, nothing; back only: everything.
    shapes[0]->sides[0].visibility = 1;
    RebuildShape(0, CHANGE_LOOK);
    mainview.rotation.rows[0] = {-1, 0, 0};
    mainview.rotation.rows[2] = {0, 0, -1};
    RebuildScene(CHANGE_COMPLETE);
    EXPECT_EQ(Collect().trianglenumber, 0);
    shapes[0]->sides[0].visibility = 2;
    RebuildShape(0, CHANGE_LOOK);
    EXPECT_EQ(Collect().trianglenumber, rounded);

    // Hidden by "Show only selected shape" (its fade at 0): left out.
    selected[0] = 64;
    RebuildScene(CHANGE_COMPLETE);
    EXPECT_EQ(Collect().trianglenumber, 0);
}

TEST_F(PictureTest, ALargeShapeIsRoundedOnceMoreAndKeyedByItsDepth) {
    AddToScene(MakeCube());
    mainview.scale = 10;   // close up: drawn in detail
    RebuildScene(CHANGE_COMPLETE);
    ASSERT_EQ(showtable[0], 2);
    const PictureWork work = Collect();
    EXPECT_EQ(work.trianglenumber, 9 * round1[0]->trianglenumber());
    ASSERT_EQ(work.ztable.size(), work.hszog.size());
    for (size_t k = 0; k < work.hszog.size(); k += 97) {
        const Vec3* p = work.hszog[k].points;
        EXPECT_EQ(work.ztable[k], p[0].z + p[1].z + p[2].z);
        EXPECT_EQ(work.zindex[k], static_cast<int>(k));
    }
}

TEST_F(PictureTest, ThePreviewAveragesFourPixelsOverTheCheckerboard) {
    std::vector<unsigned char> picture(static_cast<size_t>(PICTUREWIDTH) * PICTUREHEIGHT * 4, 0);
    // Preview pixel (20, 0): half opaque red over the 116 square; its four pixels average
    // alpha (255 + 255 + 0 + 0) / 4 = 127 and red 127.
    for (int x : {40, 41}) {
        unsigned char* p = &picture[(static_cast<size_t>(0) * PICTUREWIDTH + x) * 4];
        p[0] = 255;
        p[3] = 255;
    }
    const std::vector<unsigned char> rgb = PreviewPixels(picture);
    ASSERT_EQ(rgb.size(), static_cast<size_t>(640) * 512 * 3);
    auto at = [&](int x, int y, int c) { return rgb[(static_cast<size_t>(y) * 640 + x) * 3 + c]; };
    EXPECT_EQ(at(0, 0, 0), 100);     // transparent: the grey of square (0, 0)
    EXPECT_EQ(at(16, 0, 1), 116);    // square (1, 0)
    EXPECT_EQ(at(16, 16, 2), 100);   // square (1, 1)
    EXPECT_EQ(at(20, 0, 0), (127 * 127 + 116 * 128) / 255);
    EXPECT_EQ(at(20, 0, 1), (116 * 128) / 255);
}

}  // namespace
