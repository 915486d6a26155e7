// The dialogs answered as a user would, from inside their own loops: the error box, the file
// dialog's suffixes and remembered folders, the scene commands through the real chooser, the
// name dialog's refusals and the colour dialog's preview, Cancel and undo step.
#include "ui/dialogs.h"

#include "scene/datafiles.h"

#include <gdk/gdkkeysyms.h>
#include <glib/gstdio.h>
#include <sys/stat.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "../../bench/generate.h"
#include "edit/export.h"
#include "edit/rebuild.h"
#include "scene/pvn.h"
#include "scene/session.h"
#include "scene/report.h"
#include "support/builders.h"
#include "support/files.h"
#include "support/dialog_steps.h"
#include "support/gui_fixture.h"
#include "support/objfile.h"
#include "ui/filecommands.h"
#include "ui/input.h"
#include "ui/openscene.h"
#include "ui/sceneedit.h"

namespace {

// [SECTION] Answering dialogs

// Notes the folder the chooser starts in. A folder the dialog gives it the chooser takes only
// once it has looked the folder up, and has none until then: with `given` the step waits for
// it. Without a folder of the dialog's, the chooser shows its recently used files from the
// start and has no folder at all, which the step notes at once as "".
std::function<bool()> StartFolder(const char* title, std::string& folder, bool given = true) {
    return [title, &folder, given] {
        GtkFileChooser* chooser = Chooser(title);
        if (!chooser) return false;
        gchar* current = gtk_file_chooser_get_current_folder(chooser);
        if (given && !current) return false;
        folder = current ? current : "";
        g_free(current);
        return true;
    };
}

// Each test starts with no remembered paths, the reporter of the program, and a fresh folder.
class DialogTest : public GuiFolderTest {
protected:
    void SetUp() override {
        GuiFolderTest::SetUp();
        ResetDialogs();
        SetErrorReporter(ErrorDialog);
    }
    void TearDown() override {
        SetErrorReporter(nullptr);
        GuiFolderTest::TearDown();
    }
    std::string In(const char* name) const { return dir + "/" + name; }
    static std::string Here(const char* name) {
        return (std::filesystem::current_path() / name).string();
    }
};

// [SECTION] Error box

struct Seen {
    bool found = false;
    GtkMessageType type = GTK_MESSAGE_OTHER;
    bool transient = false;
    bool destroyparent = false;
    bool modal = false;
    std::string text;
    std::string secondary;   // the detail below the message
    int buttons = 0;
    int closebuttons = 0;
};

// Records what the error box shows and answers it with Close.
std::function<bool()> InspectAndClose(Seen& seen) {
    return [&seen] {
        GList* windows = gtk_window_list_toplevels();
        for (GList* l = windows; l; l = l->next) {
            if (!GTK_IS_MESSAGE_DIALOG(l->data) || !GTK_WIDGET_VISIBLE(l->data)) continue;
            GtkWidget* dialog = GTK_WIDGET(l->data);
            seen.found = true;
            GtkMessageType type;
            gchar* text = nullptr;
            gchar* secondary = nullptr;
            g_object_get(dialog, "message-type", &type, "text", &text, "secondary-text", &secondary, nullptr);
            seen.type = type;
            seen.text = text ? text : "";
            seen.secondary = secondary ? secondary : "";
            g_free(text);
            g_free(secondary);
            seen.transient = gtk_window_get_transient_for(GTK_WINDOW(dialog)) == GTK_WINDOW(mainwindow);
            seen.destroyparent = gtk_window_get_destroy_with_parent(GTK_WINDOW(dialog));
            seen.modal = gtk_window_get_modal(GTK_WINDOW(dialog));
            for (GtkWidget* button : Find(gtk_dialog_get_action_area(GTK_DIALOG(dialog)), GTK_TYPE_BUTTON)) {
                seen.buttons++;
                const gchar* label = gtk_button_get_label(GTK_BUTTON(button));
                if (label && std::string(label) == GTK_STOCK_CLOSE) seen.closebuttons++;
            }
            gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CLOSE);
        }
        g_list_free(windows);
        return seen.found;
    };
}

// Counts hidden message dialogs too, so a box that was hidden but not destroyed still shows up
// here.
int MessageDialogsOpen() {
    int n = 0;
    GList* windows = gtk_window_list_toplevels();
    for (GList* l = windows; l; l = l->next)
        if (GTK_IS_MESSAGE_DIALOG(l->data)) n++;
    g_list_free(windows);
    return n;
}

TEST_F(DialogTest, ErrorShowsTheMessageLiterallyInAClosableErrorBoxOverTheWindow) {
    Seen seen;
    Script({InspectAndClose(seen)});
    // The percent signs would be altered or read missing arguments if the message were used as a
    // printf format. The call returns after the scripted step has answered the box.
    ErrorDialog("Can't open the scene! %s %d %n");

    ASSERT_TRUE(seen.found);
    EXPECT_EQ(seen.type, GTK_MESSAGE_ERROR);
    EXPECT_EQ(seen.text, "Can't open the scene! %s %d %n");
    EXPECT_TRUE(seen.transient);
    EXPECT_TRUE(seen.destroyparent);
    EXPECT_TRUE(seen.modal);
    EXPECT_EQ(seen.buttons, 1);
    EXPECT_EQ(seen.closebuttons, 1);
    Pump();
    EXPECT_EQ(MessageDialogsOpen(), 0);
}

// A dialog that no step answers is ended after a few seconds and fails the test it holds up,
// instead of holding up the whole run.
TEST_F(DialogTest, ADialogNobodyAnswersFailsItsTestWithinSeconds) {
    EXPECT_NONFATAL_FAILURE(ErrorDialog("Nobody answers this box."), "a dialog nobody answers: Nobody answers this box.");
    Pump();
    EXPECT_EQ(MessageDialogsOpen(), 0);
}

// [SECTION] File dialog

// A chosen scene path is remembered only once its file was opened or saved (by the commands),
// its folder at once; the other kinds remember the path chosen.
TEST_F(DialogTest, ChosenNamesGetTheirModesSuffixExactlyAndAreRemembered) {
    std::ofstream(In("old.pvn")) << "x";
    const std::string picture = Here("icons/cube.png");
    const struct {
        int mode;
        const char* title;
        std::string chosen, returned;
        std::string FilePaths::*remembered;
        std::string kept;   // what the dialog alone leaves in it
    } cases[] = {
        {FILE_SAVEAS, "Save scene", In("model"), In("model.pvn"), &FilePaths::scenefolder, dir},
        {FILE_SAVEAS, "Save scene", In("model.pvn"), In("model.pvn"), &FilePaths::scene, ""},
        {FILE_SAVEAS, "Save scene", In("model.PVN"), In("model.PVN.pvn"), &FilePaths::scene, ""},
        {FILE_SAVEOBJ, "Export wavefront obj", In("x.OBJ"), In("x.OBJ.obj"), &FilePaths::obj, In("x.OBJ.obj")},
        {FILE_SAVEPNG, "Save image", In("shot"), In("shot.png"), &FilePaths::png, In("shot.png")},
        {FILE_OPENSCENE, "Open scene", In("old.pvn"), In("old.pvn"), &FilePaths::scene, ""},
        {FILE_OPENIMAGE, "Open image", picture, picture, &FilePaths::image, picture},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        mstate = MOUSE_LEFTUP;
        Script(Choose(c.title, c.chosen));
        EXPECT_EQ(FileDialog(c.mode).value_or("none"), c.returned);
        EXPECT_EQ(filepaths.*c.remembered, c.kept);
        EXPECT_EQ(mstate, MOUSE_CLEARED);
    }
}

TEST_F(DialogTest, TheFirstOpenStartsInExamplesAndLaterOnesInTheRememberedFolder) {
    std::string first, second, aftersave, image;
    Script({StartFolder("Open scene", first), Answer("Open scene", GTK_RESPONSE_CANCEL),
            StartFolder("Open scene", second, false), Answer("Open scene", GTK_RESPONSE_CANCEL)});
    EXPECT_FALSE(FileDialog(FILE_OPENSCENE));
    EXPECT_FALSE(FileDialog(FILE_OPENSCENE));
    EXPECT_EQ(first, Here("examples"));
    EXPECT_EQ(second, "") << "only the first dialog of a run starts in examples, later ones in the chooser's default";

    Script(Then(Choose("Save scene", In("a")), {StartFolder("Open scene", aftersave),
                                                Answer("Open scene", GTK_RESPONSE_CANCEL),
                                                StartFolder("Open image", image, false),
                                                Answer("Open image", GTK_RESPONSE_CANCEL)}));
    EXPECT_EQ(FileDialog(FILE_SAVEAS).value_or("none"), In("a.pvn"));
    EXPECT_FALSE(FileDialog(FILE_OPENSCENE));
    EXPECT_FALSE(FileDialog(FILE_OPENIMAGE));
    EXPECT_EQ(aftersave, dir);
    EXPECT_EQ(image, "") << "each kind of file has its own remembered path";
}

// Started from a folder without examples (an installed program), the first Open starts in the
// examples of the data folders.
TEST_F(DialogTest, WithoutExamplesInTheWorkingFolderTheFirstOpenStartsInTheInstalledOnes) {
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    const std::string installed = FindDataFolder("examples");
    std::string first;
    Script({StartFolder("Open scene", first), Answer("Open scene", GTK_RESPONSE_CANCEL)});
    EXPECT_FALSE(FileDialog(FILE_OPENSCENE));
    std::filesystem::current_path(before);
    ASSERT_FALSE(installed.empty()) << "no data folder holds examples";
    EXPECT_TRUE(std::filesystem::path(installed).is_absolute()) << installed;
    EXPECT_EQ(first, installed);
}

// [SECTION] Scene commands

class SceneCommandTest : public DialogTest {
protected:
    static void AddCube(const char* name) {
        AddShape(MakeCube());
        AddTreeIter(0, TREE_SHAPE, name);
    }
};

TEST_F(SceneCommandTest, SaveAsThenSaveWithoutAskingThenOpenThroughTheChooser) {
    AddCube("first");
    Script(Choose("Save scene", In("scene")));
    SaveAs(nullptr, nullptr);
    EXPECT_EQ(ReadFile(In("scene.pvn")), ScenePvnText());
    EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(GTK_STATUSBAR(statusbar)->label)), ("Saved " + In("scene.pvn")).c_str());

    AddCube("second");
    mstate = MOUSE_LEFTUP;
    Save(nullptr, nullptr);   // no dialog: no step answers one
    EXPECT_EQ(mstate, MOUSE_LEFTUP);
    const std::string saved = ScenePvnText();
    EXPECT_EQ(ReadFile(In("scene.pvn")), saved);

    New(nullptr, nullptr);
    EXPECT_EQ(shapenumber(), 0);
    EXPECT_EQ(filepaths.scene, "") << "New forgets the earlier scene's file";
    // A Save of the new scene asks, starting in the earlier file's folder, and the earlier file
    // stays as it was.
    AddCube("new");
    std::string folder;
    Script({StartFolder("Save scene", folder), Answer("Save scene", GTK_RESPONSE_CANCEL)});
    Save(nullptr, nullptr);
    EXPECT_TRUE(steps.empty()) << "Save showed no dialog";
    EXPECT_EQ(folder, dir);
    EXPECT_EQ(ReadFile(In("scene.pvn")), saved);
    Script(Choose("Open scene", In("scene.pvn")));
    Open(nullptr, nullptr);
    EXPECT_EQ(shapenumber(), 2);
    EXPECT_EQ(ScenePvnText(), saved);
}

TEST_F(SceneCommandTest, AFailedOpenShowsTheErrorAndKeepsSceneTreeAndHistory) {
    AddCube("kept");
    PushScene();
    const std::string before = ScenePvnText();
    const int steps = pnumber();
    std::ofstream(In("bad.pvn")) << "Not a scene\n";
    Seen seen;
    // The scene has a change: Open asks first, and Discard lets it go on.
    Script(Then({Click("Unsaved changes", "Discard")}, Then(Choose("Open scene", In("bad.pvn")), {InspectAndClose(seen)})));
    Open(nullptr, nullptr);
    EXPECT_EQ(seen.text, "Can't open the scene!");
    EXPECT_EQ(seen.secondary,
              "Line 1: not a scene file: it must begin with \"Tolvane v1.0\" and \"ShapeNumber:\"");
    EXPECT_TRUE(filepaths.scene.empty()) << "a file that did not open is not remembered";
    EXPECT_EQ(ScenePvnText(), before);
    EXPECT_EQ(treeiternumber(), 2);
    EXPECT_EQ(pnumber(), steps);
}

// A name is remembered only once a save to it succeeded: after a failed Save As a plain Save
// asks again, or writes to the earlier good name.
TEST_F(SceneCommandTest, AFailedSaveAsLeavesTheEarlierNameForSave) {
    AddCube("cube");
    ASSERT_EQ(mkfifo(In("pipe.pvn").c_str(), 0600), 0);   // no file a scene can replace
    Seen failed;
    Script(Then(Choose("Save scene", In("pipe.pvn")), {InspectAndClose(failed)}));
    SaveAs(nullptr, nullptr);
    EXPECT_EQ(failed.text, "Can't save the scene!");
    EXPECT_EQ(failed.secondary, "Not a regular file");
    EXPECT_TRUE(filepaths.scene.empty());
    Script({Answer("Save scene", GTK_RESPONSE_CANCEL)});
    Save(nullptr, nullptr);
    EXPECT_TRUE(steps.empty()) << "Save did not ask for a name";

    Script(Choose("Save scene", In("good.pvn")));
    SaveAs(nullptr, nullptr);
    Seen again;
    Script(Then(Choose("Save scene", In("pipe.pvn")), {InspectAndClose(again)}));
    SaveAs(nullptr, nullptr);
    EXPECT_EQ(again.text, "Can't save the scene!");
    AddCube("second");
    Save(nullptr, nullptr);   // no dialog: no step answers one
    EXPECT_EQ(filepaths.scene, In("good.pvn"));
    EXPECT_EQ(ReadFile(In("good.pvn")), ScenePvnText());
}

// A long open shows its progress; Cancel stops it with the scene, the tree and the history as
// they were.
TEST_F(SceneCommandTest, CancellingALongOpenKeepsSceneTreeAndHistory) {
    std::ofstream(In("big.pvn"), std::ios::binary) << MakeTorusScene(300000);
    ResetWindowState();
    AddCube("kept");
    PushScene();
    RebuildScene(CHANGE_COMPLETE);
    const std::string before = ScenePvnText();
    const unsigned long long revision = shapes[0]->revision;
    const int history = pnumber();
    const long long delay = openprogressdelay;
    openprogressdelay = 0;   // the dialog at once, long before the worker is done
    int bars = 0;
    // The cube is a change: Open asks first.
    Script(Then(Then({Click("Unsaved changes", "Discard")}, Choose("Open scene", In("big.pvn"))), {[&bars] {
                    GtkWidget* dialog = Dialog("Opening scene");
                    if (!dialog) return false;
                    bars = static_cast<int>(Find(dialog, GTK_TYPE_PROGRESS_BAR).size());
                    gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
                    return true;
                }}));
    Open(nullptr, nullptr);
    openprogressdelay = delay;
    EXPECT_TRUE(steps.empty()) << "no progress dialog";
    EXPECT_EQ(bars, 1);
    EXPECT_EQ(shapenumber(), 1);
    EXPECT_EQ(shapes[0]->revision, revision);
    EXPECT_EQ(pnumber(), history);
    EXPECT_EQ(treeiternumber(), 2);
    EXPECT_EQ(ScenePvnText(), before);
    EXPECT_TRUE(filepaths.scene.empty()) << "a cancelled open is not remembered";
}

// Shows the chooser's filter of that name, as picking it in the chooser's list does.
std::function<bool()> ShowFilter(const char* title, const char* name) {
    return [=] {
        GtkFileChooser* chooser = Chooser(title);
        if (!chooser) return false;
        GSList* filters = gtk_file_chooser_list_filters(chooser);
        bool found = false;
        for (GSList* l = filters; l; l = l->next) {
            const gchar* filtername = gtk_file_filter_get_name(GTK_FILE_FILTER(l->data));
            if (filtername && std::strcmp(filtername, name) == 0) {
                gtk_file_chooser_set_filter(chooser, GTK_FILE_FILTER(l->data));
                found = true;
            }
        }
        g_slist_free(filters);
        EXPECT_TRUE(found) << "no filter " << name;
        return true;
    };
}

// An OBJ mesh chosen in "Open scene" under its filter: a refused one shows the error and keeps
// the scene and its file; an imported one is a scene without a file, the note says what came
// in, and Save asks for a file instead of writing over the earlier scene's.
TEST_F(SceneCommandTest, AnObjOpenedThroughTheDialogBecomesASceneWithoutAFile) {
    AddCube("first");
    Script(Choose("Save scene", In("scene")));
    SaveAs(nullptr, nullptr);
    ASSERT_EQ(filepaths.scene, In("scene.pvn"));
    const std::string saved = ReadFile(In("scene.pvn"));
    std::ofstream(In("bad.obj")) << "v 0 0 0\nf 1 2 3\n";
    std::ofstream(In("mesh.obj")) << "o Tri\nv 0 0 0\nv 10 0 0\nv 0 10 0\nf 1 2 3\nf 1 1 2\n";
    const char* const objfilter = "Wavefront OBJ meshes (*.obj)";

    Seen seen;
    Script(Then(Then({ShowFilter("Open scene", objfilter)}, Choose("Open scene", In("bad.obj"))), {InspectAndClose(seen)}));
    Open(nullptr, nullptr);
    EXPECT_TRUE(steps.empty());
    EXPECT_EQ(seen.text, "Can't import the obj file!");
    EXPECT_EQ(seen.secondary, "Line 2: the face names vertex 2, and 1 vertex comes before it (counted from 1, or from -1 back)");
    EXPECT_EQ(ScenePvnText(), saved);
    EXPECT_EQ(scenefile, In("scene.pvn"));
    EXPECT_EQ(filepaths.scene, In("scene.pvn"));

    Script(Then({ShowFilter("Open scene", objfilter)}, Choose("Open scene", In("mesh.obj"))));
    Open(nullptr, nullptr);
    EXPECT_TRUE(steps.empty());
    ASSERT_EQ(shapenumber(), 1);
    EXPECT_EQ(GetTreePath(GetShapeEntries(1)[0]), "/Tri");
    EXPECT_EQ(shapes[0]->sidenumber(), 1);
    EXPECT_EQ(scenefile, "");
    EXPECT_TRUE(filepaths.scene.empty());
    EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(GTK_STATUSBAR(statusbar)->label)),
                 ("Imported " + In("mesh.obj") + ": 1 shape of 1 side; 1 face of fewer than three corners dropped").c_str());
    Script({Answer("Save scene", GTK_RESPONSE_CANCEL)});
    Save(nullptr, nullptr);
    EXPECT_TRUE(steps.empty()) << "Save did not ask for a file";
    EXPECT_EQ(ReadFile(In("scene.pvn")), saved);
}

TEST_F(SceneCommandTest, ASceneLoadedWithoutTheDialogLeavesNoPathSoSaveAsks) {
    AddCube("cube");
    ASSERT_TRUE(SavePvn(In("cli.pvn").c_str()));
    ASSERT_TRUE(OpenPvn(In("cli.pvn").c_str()));   // as main does for the command line
    Script({Answer("Save scene", GTK_RESPONSE_CANCEL)});
    Save(nullptr, nullptr);
    // The Cancel step leaves the queue once it has answered a dialog titled Save scene, so an
    // empty queue proves that one opened.
    EXPECT_TRUE(steps.empty()) << "Save showed no dialog";
    EXPECT_TRUE(filepaths.scene.empty());
}

TEST_F(SceneCommandTest, ExportAsksForTheFileAndWritesTheSelectionThere) {
    AddCube("first");
    AddCube("second");
    RebuildScene(CHANGE_COMPLETE);
    Script({Answer("Export wavefront obj", GTK_RESPONSE_CANCEL)});
    SaveObj(nullptr, nullptr);
    EXPECT_TRUE(steps.empty()) << "the export asked";
    EXPECT_TRUE(std::filesystem::is_empty(dir)) << "a cancelled export wrote something";

    Script(Choose("Export wavefront obj", In("mesh")));
    SaveObj(nullptr, nullptr);
    const ObjFile obj = ReadObj(ReadFile(In("mesh.obj")));
    EXPECT_TRUE(obj.layout);
    EXPECT_EQ(obj.vertices.size(), round1[0]->points.size() + round1[1]->points.size());
    ASSERT_TRUE(ExportObj(In("direct.obj").c_str()));
    EXPECT_EQ(ReadFile(In("mesh.obj")), ReadFile(In("direct.obj")));
}

// [SECTION] Name dialog

std::function<bool()> TypeName(std::string text, bool returnkey, const char* title = "New folder") {
    return [=] {
        GtkWidget* dialog = Dialog(title);
        if (!dialog) return false;
        GtkWidget* entry = Find(dialog, GTK_TYPE_ENTRY)[0];
        gtk_entry_set_text(GTK_ENTRY(entry), text.c_str());
        if (!returnkey) {
            gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
            return true;
        }
        // Return is sent straight to the entry as a made-up key release, so no keyboard focus is
        // needed.
        GdkEvent* event = gdk_event_new(GDK_KEY_RELEASE);
        // gdk_event_free drops a reference on the event's window, so the event must own one;
        // without this ref the entry would lose its own.
        event->key.window = GDK_WINDOW(g_object_ref(entry->window));
        event->key.keyval = GDK_Return;
        event->key.time = GDK_CURRENT_TIME;
        gtk_widget_event(entry, event);
        gdk_event_free(event);
        return true;
    };
}

// Whether the dialog is still up with the reason shown.
std::function<bool()> ShowsReason(const char* reason, bool& shown) {
    return [reason, &shown] {
        GtkWidget* dialog = Dialog("New folder");
        // A dialog that has already closed counts as done, not as a reason to wait: shown stays
        // false and the test's comparison reports it. Nothing here sets shown to false, so the
        // caller must.
        if (!dialog) return true;
        for (GtkWidget* label : Find(dialog, GTK_TYPE_LABEL))
            if (std::strcmp(gtk_label_get_text(GTK_LABEL(label)), reason) == 0) shown = true;
        return true;
    };
}

TEST_F(DialogTest, NamesComeBackOnReturnOrOKAndRefusedOnesKeepTheDialogWithTheReason) {
    AddTreeIter(0, TREE_FOLDER, "Walls");
    const struct {
        const char* what;
        std::vector<std::pair<std::string, bool>> typed;   // text, Return (else OK); "" then Cancel
        const char* reason;                                // shown after the first, or nullptr
        std::optional<std::string> name;
    } cases[] = {
        {"Return", {{"Roof", true}}, nullptr, "Roof"},
        {"OK", {{"Roof-2,b", false}}, nullptr, "Roof-2,b"},
        {"an empty entry", {{"", false}}, nullptr, std::nullopt},
        {"a blank, then a good name", {{"a b", true}, {"ab", false}}, namecharacters, "ab"},
        {"a letter outside ASCII, then Cancel", {{"\xc3\xa4", false}}, namecharacters, std::nullopt},
        {"the name of a folder beside it, then Cancel", {{"Walls", true}}, samefolder, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bool shown = false;
        std::vector<std::function<bool()>> list = {TypeName(c.typed[0].first, c.typed[0].second)};
        // A refused name leaves the dialog open, so these cases need further steps: look for the
        // reason, then type a second name or cancel. A good name and an empty one end the dialog
        // with the first step.
        if (c.reason) {
            list.push_back(ShowsReason(c.reason, shown));
            list.push_back(c.typed.size() > 1 ? TypeName(c.typed[1].first, c.typed[1].second)
                                              : Answer("New folder", GTK_RESPONSE_CANCEL));
        }
        Script(list);
        EXPECT_EQ(GetName("New folder", "Please give me the name of new folder:", "folder", 0, -1, TREE_FOLDER), c.name);
        EXPECT_EQ(shown, c.reason != nullptr);
    }
}

// The tree's "New folder..." and "Rename" ask in the name dialog ("New shape", the entry
// holding "folder" or the old name) and act on the answer; Rename asks only with one entry
// selected.
TEST_F(DialogTest, NewFolderAndRenameAskForTheName) {
    AddSquareEntry("b", 0);
    std::string initial;
    // Queued ahead of TypeName, which overwrites the entry, so that the text the dialog opened
    // with is what gets noted.
    const auto note = [&initial] {
        GtkWidget* dialog = Dialog("New shape");
        if (!dialog) return false;
        initial = gtk_entry_get_text(GTK_ENTRY(Find(dialog, GTK_TYPE_ENTRY)[0]));
        return true;
    };
    Script({note, TypeName("Roof", true, "New shape")});
    NewFolder(nullptr, nullptr);
    EXPECT_EQ(initial, "folder");
    ASSERT_EQ(treeiternumber(), 3);
    EXPECT_EQ(treeiters[2].name, "Roof");
    // The new folder, entry 2, stands before the older entry 1: the order of children is not the
    // order of creation.
    EXPECT_EQ(treeiters[0].children, (std::vector<int>{2, 1}));

    ApplyTreeSelection({1}, false);
    Script({note, TypeName("a", false, "New shape")});
    RenameSelected(nullptr, nullptr);
    EXPECT_EQ(initial, "b");
    EXPECT_EQ(treeiters[1].name, "a");

    ApplyTreeSelection({1, 2}, false);
    RenameSelected(nullptr, nullptr);   // no dialog: it would stay open
    EXPECT_EQ(treeiters[1].name, "a");
    EXPECT_EQ(pindex, 0) << "neither records an undo step";
}

// "New folder..." offers "folder", or beside a folder of that name the first free name of
// "folder-2", "folder-3", ... at the insertion place (as a paste names a folder), and takes it.
TEST_F(DialogTest, NewFolderOffersTheFirstFreeNameAtTheInsertionPlace) {
    const struct {
        const char* what;
        std::vector<const char*> there;   // folders beside "inner" under the root
        bool intoinner;                   // "inner" selected: the new folder goes in there
        const char* offered;
        bool shape = false;               // a shape named "folder" under the root too
    } cases[] = {
        {"no folder of the name", {}, false, "folder"},
        {"one of the name", {"folder"}, false, "folder-2"},
        {"two, the second free", {"folder", "folder-3"}, false, "folder-2"},
        {"two, the third free", {"folder-2", "folder"}, false, "folder-3"},
        {"one of the name elsewhere", {"folder"}, true, "folder"},
        {"a shape of the name", {}, false, "folder", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResetTree();
        const int inner = AddTreeIter(0, TREE_FOLDER, "inner");
        for (const char* name : c.there) AddTreeIter(0, TREE_FOLDER, name);
        if (c.shape) AddSquareEntry("folder", 0);
        ApplyTreeSelection(c.intoinner ? std::vector<int>{inner} : std::vector<int>{}, false);
        std::string initial;
        Script({[&initial] {
                    GtkWidget* dialog = Dialog("New shape");
                    if (!dialog) return false;
                    initial = gtk_entry_get_text(GTK_ENTRY(Find(dialog, GTK_TYPE_ENTRY)[0]));
                    gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
                    return true;
                }});
        const int added = treeiternumber();
        NewFolder(nullptr, nullptr);
        EXPECT_EQ(initial, c.offered);
        ASSERT_EQ(treeiternumber(), added + 1) << "the offered name was refused";
        EXPECT_EQ(treeiters[added].name, c.offered);
        EXPECT_EQ(treeiters[added].parent, c.intoinner ? inner : 0);
    }
}

// [SECTION] Colour dialog

bool SameLook(const Side& a, const Side& b) {
    // Compares the colours bit by bit with no tolerance. The tests use values such as 0.25, 0.5
    // and 0.75, which floats hold exactly, so their means are exact as well.
    return a.visibility == b.visibility && std::memcmp(&a.colors, &b.colors, sizeof(ColorBlock)) == 0;
}

// Two one-side shapes, the first side red and the second blue (light and shadow alike).
class ColorTest : public DialogTest {
protected:
    Side red, blue;
    void SetUp() override {
        DialogTest::SetUp();
        for (const char* name : {"red", "blue"}) {
            AddShape(MakeSquare());
            AddTreeIter(0, TREE_SIDE, name);
        }
        // The order is front light, front shadow, front acuity, then the same three for the back.
        // The two acuities are swapped between red and blue, so a mix-up of front and back would
        // show.
        red.colors = {{1, 0, 0, 1}, {0.5f, 0, 0, 1}, 0.25f, {1, 0, 0, 1}, {0.5f, 0, 0, 1}, 0.75f};
        red.visibility = 1;
        blue.colors = {{0, 0, 1, 1}, {0, 0, 0.5f, 1}, 0.75f, {0, 0, 1, 1}, {0, 0, 0.5f, 1}, 0.25f};
        blue.visibility = 3;
        SetLook(0, red);
        SetLook(1, blue);
        RebuildScene(CHANGE_COMPLETE);
    }
    // Version 0 is the shape in shapes, version 1 its counterpart in round1. Both tables are read
    // whichever k is asked for, so both need an entry for the shape. The pointer goes into a
    // vector and is fetched afresh at each use.
    static Side* Versions(int shape, int k) {
        Shape* const tables[2] = {shapes[shape].get(), round1[shape].get()};
        return &tables[k]->sides[0];
    }
    static void SetLook(int shape, const Side& look) {
        for (int k = 0; k < 2; k++) {
            Versions(shape, k)->visibility = look.visibility;
            Versions(shape, k)->colors = look.colors;
        }
    }
    static bool AllVersionsLook(int shape, const Side& look) {
        for (int k = 0; k < 2; k++)
            if (!SameLook(*Versions(shape, k), look)) return false;
        return true;
    }
};

TEST_F(ColorTest, StartsFromTheMeanOnBothSidesAndCancelGivesEachItsOwnBack) {
    Side mean;
    // The mean of red and blue, number by number: light red (1 + 0) / 2 = 0.5, shadow red (0.5 +
    // 0) / 2 = 0.25, acuity (0.25 + 0.75) / 2 = 0.5, and alpha stays 1.
    mean.colors = {{0.5f, 0, 0.5f, 1}, {0.25f, 0, 0.25f, 1}, 0.5f, {0.5f, 0, 0.5f, 1}, {0.25f, 0, 0.25f, 1}, 0.5f};
    mean.visibility = 1;   // the first side's
    bool previewed = false, pagesfollow = false;
    GdkColor shown = {};
    // The preview has to be read while the dialog is open, since Cancel undoes it. The step
    // records what it sees and leaves the judging to the checks after the call.
    Script({[&] {
                GtkWidget* dialog = Dialog("Color of selected");
                if (!dialog) return false;
                previewed = AllVersionsLook(0, mean) && AllVersionsLook(1, mean);
                gtk_color_selection_get_current_color(
                    GTK_COLOR_SELECTION(Find(dialog, GTK_TYPE_COLOR_SELECTION)[0]), &shown);
                pagesfollow = GTK_WIDGET_SENSITIVE(getcvbox1) && !GTK_WIDGET_SENSITIVE(getcvbox2);
                return true;
            },
            Answer("Color of selected", GTK_RESPONSE_CANCEL)});
    ColorSelected(nullptr, nullptr);   // nothing selected: every shape
    EXPECT_TRUE(previewed);
    // GdkColor runs from 0 to 65535, so 0.5 is 32767.5, which rounds up to 32768.
    EXPECT_EQ(shown.red, 32768);
    EXPECT_EQ(shown.green, 0);
    EXPECT_EQ(shown.blue, 32768);
    EXPECT_TRUE(pagesfollow);
    EXPECT_TRUE(AllVersionsLook(0, red));
    EXPECT_TRUE(AllVersionsLook(1, blue));
    // Cancel leaves no undo step, although the preview had changed the sides.
    EXPECT_EQ(pnumber(), 0);
    EXPECT_TRUE(csides.empty());
}

TEST_F(ColorTest, OKOnTheShapeUnderThePointerRecordsOneStepAndSetsBothVersions) {
    const Active* record = RecordOfElement(ACTIVE_SIDE, 1, 0);
    ASSERT_TRUE(record);
    // The pointer state is an index into activesides, so the record's address is turned into its
    // distance from the start of the table.
    buttonpresssideactive = static_cast<int>(record - activesides.data());
    Script({[&] {
                GtkWidget* dialog = Dialog("Color of shape");
                if (!dialog) return false;
                // The first field of GdkColor is the pixel value, so the third number is green.
                const GdkColor green = {0, 0, 65535, 0};
                gtk_color_selection_set_current_color(
                    GTK_COLOR_SELECTION(Find(dialog, GTK_TYPE_COLOR_SELECTION)[0]), &green);
                // Turning off the second check button takes visibility from 3 to 1, as the
                // expected side below has it.
                gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(Find(dialog, GTK_TYPE_CHECK_BUTTON)[1]), FALSE);
                return true;
            },
            Answer("Color of shape", GTK_RESPONSE_OK)});
    ColorShape(nullptr, nullptr);
    // Puts back the value for no side under the pointer, so that later commands do not act on this
    // one.
    buttonpresssideactive = -1;

    // Starts from blue because the dialog changed the front light and the visibility alone;
    // shadow, back colours and both acuities must come through unchanged.
    Side green = blue;
    green.colors.frontlight[0] = 0;
    green.colors.frontlight[1] = 1;
    green.colors.frontlight[2] = 0;
    green.visibility = 1;
    EXPECT_TRUE(AllVersionsLook(1, green));
    EXPECT_TRUE(AllVersionsLook(0, red));
    ASSERT_EQ(pnumber(), 1);
    EXPECT_EQ(puffer[0].wholescene, 0);
    EXPECT_EQ(puffer[0].number, 1);
    // A later step of the whole scene stores the new look, not the copy of the old one.
    PushScene();
    // Two steps are now recorded and the newest is undone first: this one returns to the scene as
    // PushScene stored it, already green, and the next to blue.
    Undo();
    EXPECT_TRUE(SameLook(*Versions(1, 0), green)) << "a later step took the recoloured shape for its old look";
    Undo();
    EXPECT_TRUE(SameLook(*Versions(1, 0), blue)) << "the step holds the look before the dialog";
}

TEST_F(ColorTest, WithNoSideToColourNoDialogOpens) {
    NewPvn();
    bool opened = false;
    // Succeeds whether or not a dialog is up, so the queue is empty at the end, and closes one
    // that did open so that the test fails instead of hanging.
    Script({[&] {
        opened = Dialog("Color of selected") != nullptr;
        CloseAllDialogs();
        return true;
    }});
    ColorSelected(nullptr, nullptr);
    // With no dialog there was no loop to run the timer, so the step is still queued; 50 ms leaves
    // room for its 20 ms tick.
    PumpFor(50);
    EXPECT_FALSE(opened);
    EXPECT_EQ(pnumber(), 0);
}

}  // namespace
