// The rotate and scale dialogs in the window: opened from the menu items, with a spin button
// beside each slider for typing an exact value.
#include "ui/transform.h"

#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "edit/active.h"
#include "edit/rebuild.h"
#include "edit/transform.h"
#include "support/builders.h"
#include "support/dialog_steps.h"
#include "support/events.h"
#include "support/gui_fixture.h"
#include "support/near.h"
#include "ui/input.h"

namespace {

class TransformDialogTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        WatchDialogs();
        AddShape(MakeCube());
        AddTreeIter(0, TREE_SHAPE, "cube");
        RebuildScene(CHANGE_COMPLETE);
        // The menu was opened over side 0 of the cube.
        const Active* record = RecordOfElement(ACTIVE_SIDE, 0, 0);
        ASSERT_TRUE(record);
        buttonpresssideactive = static_cast<int>(record - activesides.data());
    }
    void TearDown() override {
        EXPECT_TRUE(steps.empty()) << "steps left unanswered";
        steps.clear();
        Pump();
    }
};

TEST_F(TransformDialogTest, ATypedValueTurnsTheShapeAsTheSliderWouldAndMovesTheSlider) {
    const std::unique_ptr<Shape> before = CopyShape(*shapes[0]);
    double slider = 0;
    int rows = 0;
    bool turned = false;
    Script({[&] {
                GtkWidget* dialog = Dialog("Rotate shape");
                if (!dialog) return false;
                rows = static_cast<int>(Find(dialog, GTK_TYPE_HSCALE).size());
                // Typed into the Z axis's spin button and confirmed with Return.
                GtkWidget* spin = Find(dialog, GTK_TYPE_SPIN_BUTTON)[2];
                gtk_entry_set_text(GTK_ENTRY(spin), "90");
                gtk_widget_activate(spin);
                slider = gtk_range_get_value(GTK_RANGE(Find(dialog, GTK_TYPE_HSCALE)[2]));
                // Point 1 (1, -1, -1) turned a quarter about the view's Z axis.
                const Vec3 p = shapes[0]->points[1];
                turned = std::fabs(p.x - 1) < 1e-5f && std::fabs(p.y - 1) < 1e-5f && std::fabs(p.z + 1) < 1e-5f;
                return true;
            },
            Answer("Rotate shape", GTK_RESPONSE_OK)});
    ActionType(nullptr, GINT_TO_POINTER(ACTION_ROTATESHAPE));
    EXPECT_EQ(rows, 3);
    EXPECT_DOUBLE_EQ(slider, 90);
    EXPECT_TRUE(turned);
    EXPECT_EQ(mainview.action, 0);
    ASSERT_EQ(pnumber(), 1);
    ExpectNear(shapes[0]->points[1], {1, 1, -1}, 1e-5f);
    // Every record pickable again once the dialog is gone.
    EXPECT_EQ(RecordOfElement(ACTIVE_SIDE, 0, 0)->pickable, 1);
    Undo();
    ExpectNear(shapes[0]->points[1], before->points[1], 0);
}

TEST_F(TransformDialogTest, ClosingTheScaleDialogAfterASliderChangeRestoresTheSide) {
    const std::unique_ptr<Shape> before = CopyShape(*shapes[0]);
    bool scaled = false;
    int rows = 0;
    Script({[&] {
                GtkWidget* dialog = Dialog("Scale side");
                if (!dialog) return false;
                rows = static_cast<int>(Find(dialog, GTK_TYPE_HSCALE).size());
                // The "A" slider moved to 1 as a drag reports it.
                gboolean handled = FALSE;
                g_signal_emit_by_name(Find(dialog, GTK_TYPE_HSCALE)[0], "change-value", GTK_SCROLL_JUMP, 1.0, &handled);
                const double spin = gtk_spin_button_get_value(GTK_SPIN_BUTTON(Find(dialog, GTK_TYPE_SPIN_BUTTON)[0]));
                // Side 0 is the top (z = 1), its corners 4..7 doubled about its centre (0, 0, 1).
                scaled = spin == 1.0 && std::fabs(shapes[0]->points[7].x - 2) < 1e-5f &&
                         std::fabs(shapes[0]->points[3].x - 1) < 1e-6f;
                return true;
            },
            Answer("Scale side", GTK_RESPONSE_DELETE_EVENT)});
    ActionType(nullptr, GINT_TO_POINTER(ACTION_SCALESIDE));
    EXPECT_EQ(rows, 4);
    EXPECT_TRUE(scaled);
    EXPECT_EQ(pnumber(), 0);
    for (int p = 0; p < 8; p++) ExpectNear(shapes[0]->points[p], before->points[p], 0);
}

TEST_F(TransformDialogTest, AMoveWaitsThroughAClickForTheNextDragAndFollowsIt) {
    const std::unique_ptr<Shape> before = CopyShape(*shapes[0]);
    ActionType(nullptr, GINT_TO_POINTER(ACTION_MOVESHAPE));
    ASSERT_EQ(mainview.action, ACTION_MOVESHAPE);
    EXPECT_EQ(pnumber(), 1);
    // A click (press and release in place) moves nothing and keeps the action.
    const Place a = PixelOf(0.1f, 0.1f), b = PixelOf(0.3f, 0.2f);
    Motion(a.x, a.y);
    Press(1, a.x, a.y);
    Release(1, a.x, a.y);
    EXPECT_EQ(mainview.action, ACTION_MOVESHAPE);
    ExpectNear(shapes[0]->points[0], before->points[0], 0);
    // The drag moves the cube by the pointer's step in the screen plane and ends the action.
    Press(1, a.x, a.y);
    for (int k = 1; k <= 4; k++) {
        Motion(a.x + (b.x - a.x) * k / 4, a.y + (b.y - a.y) * k / 4);
        Ticks(1);   // the drag goes on once the frame is drawn
    }
    Release(1, b.x, b.y);
    EXPECT_EQ(mainview.action, 0);
    EXPECT_EQ(pnumber(), 1);
    const float dx = shapes[0]->points[0].x - before->points[0].x, dy = shapes[0]->points[0].y - before->points[0].y;
    EXPECT_NEAR(dx, 0.2f / mainview.scale, 0.02f);
    EXPECT_NEAR(dy, 0.1f / mainview.scale, 0.02f);
    for (int p = 1; p < 8; p++) {
        EXPECT_NEAR(shapes[0]->points[p].x - before->points[p].x, dx, 1e-4f);
        EXPECT_NEAR(shapes[0]->points[p].z, before->points[p].z, 1e-4f);
    }
    EXPECT_EQ(RecordOfElement(ACTIVE_SIDE, 0, 0)->pickable, 1);
}

}  // namespace
