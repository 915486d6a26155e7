// The main window for the in-process window tests: built once for the whole test program
// under the display the test runs on, shown at a fixed size, realized and configured.
#pragma once

#include <gtk/gtk.h>
#include <gtk/gtkgl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/reset.h"
#include "edit/active.h"
#include "render/gl.h"
#include "scene/scene.h"
#include "scene/tree.h"
#include "scene/undo.h"
#include "support/dialog_steps.h"
#include "support/pixels.h"
#include "ui/dialogs.h"
#include "ui/input.h"
#include "ui/mainwindow.h"
#include "ui/viewtoolbar.h"
#include "view/camera.h"
#include "view/view.h"

// Runs the main loop until nothing is pending.
inline void Pump() {
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
}

// Runs the main loop for about `ms` milliseconds (the frame timer fires meanwhile).
inline void PumpFor(int ms) {
    const gint64 end = g_get_monotonic_time() + static_cast<gint64>(ms) * 1000;
    while (g_get_monotonic_time() < end) {
        if (gtk_events_pending()) gtk_main_iteration_do(FALSE);
        else g_usleep(1000);
    }
}

// Calls the frame timer n times directly, handling the exposes it asks for after each tick.
inline void Ticks(int n) {
    for (int k = 0; k < n; k++) {
        TimeLoop(drawingarea);
        if (drawingarea->window) gdk_window_process_updates(drawingarea->window, TRUE);
        Pump();
    }
}

inline Frame ReadFrame() {
    Frame f;
    EXPECT_TRUE(ReadBackFrame(drawingarea, f.rgba, f.w, f.h));
    return f;
}

// Item `index` of the toolbar on notebook page `page` (0 File, 1 Edit, 2 View).
inline GtkToolItem* ToolItem(int page, int index) {
    GtkWidget* toolbar = gtk_notebook_get_nth_page(GTK_NOTEBOOK(notebook), page);
    return gtk_toolbar_get_nth_item(GTK_TOOLBAR(toolbar), index);
}

// Builds the window once; later calls only empty the scene and put the view back.
class GuiEnvironment : public ::testing::Environment {
public:
    static constexpr int windowwidth = 800, windowheight = 600;
    void SetUp() override {
        ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "needs a display";
        ASSERT_TRUE(gtk_gl_init_check(nullptr, nullptr)) << "needs OpenGL on the display";
        GtkWidget* window = GetMainWindow();
        gtk_window_set_default_size(GTK_WINDOW(window), windowwidth, windowheight);
        gtk_widget_show_all(window);
        for (int k = 0; k < 200 && (!GTK_WIDGET_REALIZED(drawingarea) || width == 0); k++) PumpFor(10);
        ASSERT_TRUE(GTK_WIDGET_REALIZED(drawingarea));
        // From here on the tests drive the frame timer themselves (Ticks), so that counts of
        // ticks are exact whatever the speed of the machine.
        if (frametimer) g_source_remove(frametimer);
        frametimer = 0;
        // A dialog that no step of a test answers fails that test within seconds.
        WatchDialogs();
    }
};

inline ::testing::Environment* const guienvironment = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

// Each test starts with an empty scene, the toolbars, the input state and the dialogs' remembered
// paths as at start, no dialog steps, the start view and settled fades.
class GuiTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetWindowState();
        Ticks(16);
    }
    // Everything but the settled fades: the toolbars first (their handlers set the view's
    // switches, which the core reset then puts back to their start values), the core with the
    // drawing area's size kept, the input and the dialogs.
    static void ResetWindowState() {
        ResetMainWindow();
        const int w = width, h = height;
        ResetCoreGlobals();
        width = w;
        height = h;
        ResetInput();
        ResetDialogs();
        Script({});
    }
};

// A window test with a fresh folder of its own (`dir`, removed at the end) and the dialog watch;
// a test must leave no step of its dialogs unanswered.
class GuiFolderTest : public GuiTest {
protected:
    std::string dir;
    void SetUp() override {
        GuiTest::SetUp();
        WatchDialogs();
        gchar* made = g_dir_make_tmp("tolvane-test-XXXXXX", nullptr);
        ASSERT_TRUE(made);
        dir = made;
        g_free(made);
    }
    void TearDown() override {
        EXPECT_TRUE(steps.empty()) << "steps left unanswered";
        steps.clear();
        std::filesystem::remove_all(dir);
        Pump();
    }
};
