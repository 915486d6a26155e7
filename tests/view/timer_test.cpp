// The frame timer's tick: fades of the view switches, hover highlights and shapes, the camera
// glide, and when a frame is asked for.
#include "view/timer.h"

#include <gtest/gtest.h>

#include "edit/active.h"
#include "support/builders.h"
#include "support/scene_fixture.h"
#include "view/background.h"
#include "view/camera.h"
#include "view/grid.h"
#include "view/view.h"

namespace {

class TimerTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        width = 800;
        height = 600;
    }
};

// Ticks, clearing the frame request as a drawn frame would, until a tick asks for no frame;
// returns how many ticks asked for one.
int TicksUntilSettled(int limit = 100) {
    int n = 0;
    for (; n < limit; n++) {
        rdstate = 0;
        if (!TimeStep()) break;
    }
    return n;
}

using SwitchField = signed char ViewState::*;
struct NamedSwitch {
    const char* name;
    SwitchField field;
};
const NamedSwitch switches[] = {{"gradient", &ViewState::gradient},       {"imagebg", &ViewState::imagebg},
                                {"smallcube", &ViewState::smallcube},     {"centerlines", &ViewState::centerlines},
                                {"perspective", &ViewState::perspective}};

TEST_F(TimerTest, StartViewIsSettled) {
    const int before = runtime;
    EXPECT_FALSE(TimeStep());
    EXPECT_EQ(rdstate, 0);
    EXPECT_EQ(runtime, before + 1);
}

TEST_F(TimerTest, SwitchOnReaches31InFifteenTicksAskingForAFrameEachTick) {
    for (const NamedSwitch& s : switches) {
        SCOPED_TRACE(s.name);
        ResetView();
        mainview.*s.field = 16;
        for (int t = 1; t <= 15; t++) {
            rdstate = 0;
            EXPECT_TRUE(TimeStep());
            EXPECT_EQ(rdstate, 1);
            EXPECT_EQ(mainview.*s.field, 16 + t);
        }
        EXPECT_EQ(TicksUntilSettled(), 0);
        EXPECT_EQ(mainview.*s.field, 31);
        EXPECT_EQ(rdstate, 0);
    }
}

TEST_F(TimerTest, SwitchOffHalfWayCountsDownFromTheLevelReached) {
    for (const NamedSwitch& s : switches) {
        SCOPED_TRACE(s.name);
        ResetView();
        mainview.*s.field = 16;
        for (int t = 0; t < 7; t++) TimeStep();
        ASSERT_EQ(mainview.*s.field, 23);
        mainview.*s.field = static_cast<signed char>(mainview.*s.field & ~16);
        EXPECT_EQ(mainview.*s.field, 7);
        EXPECT_EQ(TicksUntilSettled(), 7);
        EXPECT_EQ(mainview.*s.field, 0);
    }
}

TEST_F(TimerTest, ModesDriveTheirFadeLevels) {
    struct Case {
        int ViewState::*mode;
        signed char ViewState::*first;
        signed char ViewState::*second;
        int value;
        signed char start[2];
        signed char end[2];
    } cases[] = {
        {&ViewState::bgshape, &ViewState::bgcube, &ViewState::bgplane, 1, {15, 0}, {0, 15}},
        {&ViewState::bgshape, &ViewState::bgcube, &ViewState::bgplane, 0, {0, 15}, {15, 0}},
        {&ViewState::bgshape, &ViewState::bgcube, &ViewState::bgplane, 2, {15, 15}, {0, 0}},
        {&ViewState::showmode, &ViewState::showshape, &ViewState::showwire, 1, {15, 0}, {0, 15}},
        {&ViewState::showmode, &ViewState::showshape, &ViewState::showwire, 0, {0, 15}, {15, 0}},
        {&ViewState::showmode, &ViewState::showshape, &ViewState::showwire, 2, {0, 0}, {15, 15}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.value << " from " << int(c.start[0]) << ", "
                                        << int(c.start[1]));
        ResetView();
        mainview.*c.mode = c.value;
        mainview.*c.first = c.start[0];
        mainview.*c.second = c.start[1];
        EXPECT_EQ(TicksUntilSettled(), 15);
        EXPECT_EQ(mainview.*c.first, c.end[0]);
        EXPECT_EQ(mainview.*c.second, c.end[1]);
    }
}

TEST_F(TimerTest, HoverFadesFollowTheHighlight) {
    // Set by hand here, so watched by hand too; SearchActive watches the record it highlights.
    activebgcube[3].highlighted = 1;
    activepoints.emplace_back();
    activepoints.back().highlighted = 1;
    activestripes.emplace_back();
    activestripes.back().fade = 15;
    activesides.emplace_back();
    activesides.back().highlighted = 1;
    activesides.back().fade = 10;
    for (Active* record : {&activebgcube[3], &activepoints.back(), &activestripes.back(), &activesides.back()})
        WatchHover(*record);
    EXPECT_EQ(TicksUntilSettled(), 15);
    EXPECT_EQ(activebgcube[3].fade, 15);
    EXPECT_EQ(activebgcube[2].fade, 0);
    EXPECT_EQ(activepoints.back().fade, 15);
    EXPECT_EQ(activestripes.back().fade, 0);
    EXPECT_EQ(activesides.back().fade, 15);

    // The faded-out stripe has left the list; the highlighted ones stay.
    EXPECT_EQ(hoverlist.size(), 3u);
    EXPECT_EQ(activestripes.back().watched, 0);

    activebgcube[3].highlighted = 0;
    EXPECT_EQ(TicksUntilSettled(), 15);
    EXPECT_EQ(activebgcube[3].fade, 0);
}

TEST_F(TimerTest, OnlyRecordsThatFadeAreVisitedAndATableRebuildKeepsTheWalls) {
    // A scene of many records, one of them highlighted by picking: once it has faded in, the
    // list holds it alone; when the pointer leaves, it fades out and the list is empty.
    AddShape(MakeCube());
    TransferAllShape();
    SetActives();
    mainview.scale = 0.1f;   // the cube small in the middle, the far wall around it
    mouse = {-0.3f, -0.3f, 0};
    SetCubeWalls();   // the view rebuild picks the far wall under the pointer
    ASSERT_NE(activepointer, nullptr);
    ASSERT_EQ(activepointer->kind, ACTIVE_CUBE);
    EXPECT_EQ(hoverlist, std::vector<Active*>{activepointer});
    TicksUntilSettled();
    EXPECT_EQ(activepointer->fade, 15);
    // A rebuild of the tables keeps the wall's record in the list, whose record survives.
    SetActives();
    ASSERT_EQ(hoverlist.size(), 1u);
    EXPECT_EQ(hoverlist[0]->kind, ACTIVE_CUBE);
    mouse = {5, 5, 0};
    SearchActive();
    EXPECT_EQ(TicksUntilSettled(), 15);
    EXPECT_TRUE(hoverlist.empty());
    for (const Active& wall : activebgcube) EXPECT_EQ(wall.fade, 0);
}

TEST_F(TimerTest, ShapeFadesKeepTheSelectedBit) {
    AddShape(MakeCube());
    ASSERT_EQ(selected[0], 80);   // selected, shown, level 0
    EXPECT_EQ(TicksUntilSettled(), 15);
    EXPECT_EQ(selected[0], 64 + 31);

    selected[0] = 64 + 15;   // hidden, still selected
    EXPECT_EQ(TicksUntilSettled(), 15);
    EXPECT_EQ(selected[0], 64);
}

TEST_F(TimerTest, NoFrameWhileOneIsBeingDrawn) {
    mainview.gradient = 16;
    rdstate = 2;
    EXPECT_FALSE(TimeStep());
    EXPECT_EQ(rdstate, 3);
}

TEST_F(TimerTest, PlaysOneFrameOfACameraGlidePerTick) {
    ChangeCamera(nullptr, nullptr, {1, 0, 0}, 2);
    ASSERT_EQ(camposition, 0);
    rdstate = 0;
    EXPECT_TRUE(TimeStep());
    EXPECT_EQ(camposition, 1);
    EXPECT_EQ(TicksUntilSettled(), 15);
    EXPECT_EQ(camposition, 16);
    EXPECT_EQ(mainview.position.x, 1);
    EXPECT_EQ(mainview.scale, 2);
}

// Nothing else may be drawing the background (all of it off), yet the shapes follow the
// perspective as it fades.
TEST_F(TimerTest, PerspectiveFadeRebuildsTheViewCopies) {
    AddShape(MakeCube());
    mainview.scale = 0.3f;
    TicksUntilSettled();
    TransferAllShape();
    mainview.perspective = 16;
    for (int t = 0; t < 8; t++) {
        TimeStep();
        std::vector<Vec3> expected = shapes[0]->points;
        TransferPoints(mainview, expected.data(), static_cast<int>(expected.size()));
        for (size_t k = 0; k < expected.size(); k++) {
            EXPECT_FLOAT_EQ(shapest[0]->points[k].x, expected[k].x);
            EXPECT_FLOAT_EQ(shapest[0]->points[k].y, expected[k].y);
        }
    }
}

}  // namespace
