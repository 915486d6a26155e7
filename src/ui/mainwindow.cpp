// The main window: its widgets, toolbars and context menus, and the wiring of their signals.
//
// Index:
// [SECTION] Globals
// [SECTION] Toolbars
// [SECTION] Context menus
// [SECTION] Small handlers
// [SECTION] GetMainWindow
// [SECTION] Reset
#include "ui/mainwindow.h"

#include <gtk/gtkgl.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "render/gl.h"
#include "scene/datafiles.h"
#include "scene/report.h"
#include "scene/tree.h"
#include "scene/undo.h"
#include "ui/dialogs.h"
#include "ui/drawing.h"
#include "ui/filecommands.h"
#include "ui/input.h"
#include "ui/pointedit.h"
#include "ui/sceneedit.h"
#include "render/image.h"
#include "ui/transform.h"
#include "ui/tree.h"
#include "ui/viewtoolbar.h"
#include "view/view.h"

// [SECTION] Globals

GtkWidget* mainwindow = nullptr;
// Stands inside the viewport right of the tree. It is also handed to TimeLoop as its user data, so
// it has to exist before the frame timer starts.
GtkWidget* drawingarea = nullptr;
GtkWidget* notebook = nullptr;
GtkWidget* treeview = nullptr;
// The model behind treeview: a picture, a name and an integer for each row. It follows the tree
// table once ConnectTreeMirror has run.
GtkTreeStore* store = nullptr;
GtkWidget* statusbar = nullptr;
GtkWidget* labelfile = nullptr;
GtkWidget* labeledit = nullptr;
GtkWidget* labelview = nullptr;

// The five buttons below are filled in by BuildToolbar through the global field of their rows and
// are null before that. The key table and the drawing code reach the buttons through them.
GtkWidget* toolbutton_news = nullptr;
GtkWidget* toolbutton_undo = nullptr;
GtkWidget* toolbutton_gradient = nullptr;
GtkWidget* toolbutton_full = nullptr;
GtkWidget* toolbutton_wire = nullptr;

// The menus are built once by BuildMenus and then reused; RightPressed picks among those for the
// view at each right click.
GtkWidget* treemenu = nullptr;
GtkWidget* sidemenu = nullptr;
GtkWidget* pointmenu = nullptr;
GtkWidget* stripemenu = nullptr;
GtkWidget* bgmenu = nullptr;
GtkWidget* bgmenu2 = nullptr;
GtkWidget* menucopys = nullptr;
GtkWidget* menupastes = nullptr;
GtkWidget* menurename = nullptr;
GtkWidget* menudels = nullptr;
GtkWidget* menucolor = nullptr;
// The three check items menuborder, menuvertex and menuedge get their state from RightPressed just
// before their menu pops up, to match the element under the pointer.
GtkWidget* menuborder = nullptr;
GtkWidget* menuvertex = nullptr;
GtkWidget* menuedge = nullptr;
GtkWidget* menuduplicate = nullptr;
GtkWidget* menupointdel = nullptr;
GtkWidget* menustripedel = nullptr;

// The four pictures of the tree rows stay null when their file cannot be loaded.
GdkPixbuf* pbfolderc = nullptr;
GdkPixbuf* pbfoldero = nullptr;
GdkPixbuf* pbside = nullptr;
GdkPixbuf* pbshape = nullptr;

// The source id of the 32 ms timer; 0 means no timer, as GLib gives out ids greater than zero.
guint frametimer = 0;

namespace {

// [SECTION] Toolbars

enum ToolKind { TOOL_BUTTON, TOOL_TOGGLE, TOOL_RADIO, TOOL_SEPARATOR };

// One place of a toolbar. A handler of nullptr is one that is not connected yet (its name is
// in the row's comment and in the list in GetMainWindow).
struct ToolSpec {
    // The default makes an empty row {} a separator, which is how the tables below write one.
    ToolKind kind = TOOL_SEPARATOR;
    const char* picture = nullptr;   // stock id ("gtk-...") or picture file
    const char* tooltip = nullptr;
    GCallback handler = nullptr;     // "clicked" for buttons, "toggled" for toggles and radios
    // Travels to the handler inside the pointer argument through GINT_TO_POINTER, so the handler
    // has to turn it back into a number.
    int data = 0;                    // the handler's user data
    // Used as an index into arrays of three in BuildToolbar and ResetMainWindow, so it must stay
    // between 0 and 2; a higher group needs larger arrays in both.
    int group = 0;                   // radio group; the first radio of a group starts active
    bool on = false;                 // a toggle that starts on
    // The address of the global rather than its value, since the button does not exist yet when
    // these tables are set up.
    GtkWidget** global = nullptr;    // the widget global that names the button
};

// The order of the rows is the order of the buttons, and also the index that ties a row to its
// widget in toolitems.
const std::vector<ToolSpec> filetools = {
    {.kind = TOOL_BUTTON, .picture = "gtk-new", .tooltip = "New", .handler = G_CALLBACK(New)},
    {.kind = TOOL_BUTTON, .picture = "gtk-open", .tooltip = "Open", .handler = G_CALLBACK(Open)},
    {.kind = TOOL_BUTTON, .picture = "gtk-save", .tooltip = "Save", .handler = G_CALLBACK(Save)},
    {.kind = TOOL_BUTTON, .picture = "gtk-save-as", .tooltip = "Save as...", .handler = G_CALLBACK(SaveAs)},
    {},
    {.kind = TOOL_BUTTON, .picture = "icons/image2.png", .tooltip = "Create image...", .handler = G_CALLBACK(CreateImage)},
    {.kind = TOOL_BUTTON, .picture = "gtk-convert", .tooltip = "Export selected wavefront obj format...",
     .handler = G_CALLBACK(SaveObj)},
};

// The Undo row names its global because InstallDrawingOperations connects two more handlers to
// that button, one to run before UndoClicked and one after it. Redo has no button here and is
// reached by key.
const std::vector<ToolSpec> edittools = {
    {.kind = TOOL_TOGGLE, .picture = "gtk-new", .tooltip = "New shape... Key: N", .handler = G_CALLBACK(NewShape),
     .global = &toolbutton_news},
    {.kind = TOOL_BUTTON, .picture = "gtk-directory", .tooltip = "New folder...", .handler = G_CALLBACK(NewFolder)},
    {.kind = TOOL_BUTTON, .picture = "gtk-delete", .tooltip = "Delete selected Key: Del",
     .handler = G_CALLBACK(DelSelectedItem)},
    {},
    {.kind = TOOL_BUTTON, .picture = "gtk-undo", .tooltip = "Undo", .handler = G_CALLBACK(UndoClicked),
     .global = &toolbutton_undo},
};

// The first row of a radio group is the one that starts active: the cube, with data 0, in group 1,
// and shape and wire, with data 2, in group 2. No handler runs for these start states, so the
// view's own start values must agree with them; moving a row to the front of its group changes
// what the toolbar shows at start.
const std::vector<ToolSpec> viewtools = {
    {.kind = TOOL_RADIO, .picture = "icons/cube.png", .tooltip = "Background cube", .handler = G_CALLBACK(BgShape),
     .data = 0, .group = 1},
    {.kind = TOOL_RADIO, .picture = "icons/plane.png", .tooltip = "Background plane", .handler = G_CALLBACK(BgShape),
     .data = 1, .group = 1},
    {.kind = TOOL_RADIO, .picture = "icons/empty.png", .tooltip = "Background empty", .handler = G_CALLBACK(BgShape),
     .data = 2, .group = 1},
    {},
    {.kind = TOOL_TOGGLE, .picture = "icons/gradient.png", .tooltip = "Gradient", .handler = G_CALLBACK(Gradient),
     .global = &toolbutton_gradient},
    {.kind = TOOL_TOGGLE, .picture = "icons/image.png", .tooltip = "Background image...",
     .handler = G_CALLBACK(ImageBg)},
    {.kind = TOOL_TOGGLE, .picture = "icons/smallcube.png", .tooltip = "Show small cube",
     .handler = G_CALLBACK(SmallCube), .on = true},
    {.kind = TOOL_TOGGLE, .picture = "icons/centerlines.png", .tooltip = "Show centerlines",
     .handler = G_CALLBACK(CenterLines)},
    {},
    {.kind = TOOL_RADIO, .picture = "icons/shapeandwire.png", .tooltip = "Show shape and wire",
     .handler = G_CALLBACK(ShowShape), .data = 2, .group = 2, .global = &toolbutton_full},
    {.kind = TOOL_RADIO, .picture = "icons/shape.png", .tooltip = "Show only shape", .handler = G_CALLBACK(ShowShape),
     .data = 0, .group = 2},
    {.kind = TOOL_RADIO, .picture = "icons/wire.png", .tooltip = "Show only wire", .handler = G_CALLBACK(ShowShape),
     .data = 1, .group = 2, .global = &toolbutton_wire},
    {},
    {.kind = TOOL_TOGGLE, .picture = "icons/selected.png", .tooltip = "Show only selected shape",
     .handler = G_CALLBACK(OnlySelected), .on = true},
    {.kind = TOOL_TOGGLE, .picture = "icons/perspective.png", .tooltip = "Perspective",
     .handler = G_CALLBACK(Perspective)},
    {},
    {.kind = TOOL_BUTTON, .picture = "icons/zoomfit.png", .tooltip = "Zoom fit", .handler = G_CALLBACK(ZoomFit)},
    {.kind = TOOL_BUTTON, .picture = "icons/startposition.png", .tooltip = "Set start position",
     .handler = G_CALLBACK(SetStart)},
};

// The toolbars by page, and their items in the same order as the rows.
const std::vector<ToolSpec>* const toolspecs[3] = {&filetools, &edittools, &viewtools};
// Separators are stored as well. Without them, index k would no longer mean the same place here
// and in the row table, and ConnectToolbar would connect handlers to the wrong buttons.
std::vector<GtkToolItem*> toolitems[3];

// The prefix "gtk-" decides: "gtk-new" is taken from the stock pictures, "icons/cube.png" is
// looked up as a data file. A picture file must therefore not have a name that starts with "gtk-".
GtkWidget* ToolPicture(const char* picture) {
    if (std::strncmp(picture, "gtk-", 4) == 0) return gtk_image_new_from_stock(picture, GTK_ICON_SIZE_LARGE_TOOLBAR);
    // A file missing from every data folder shows the broken-image picture.
    return gtk_image_new_from_file(FindDataFile(picture).c_str());
}

// Builds the widgets of one page and fills their globals and toolitems, but connects nothing.
// Connecting is left to ConnectToolbar so that InstallDrawingOperations can come in between and
// have its Undo handler run first. It must run once per page, since it appends to toolitems.
GtkWidget* BuildToolbar(int page) {
    GtkWidget* toolbar = gtk_toolbar_new();
    gtk_toolbar_set_style(GTK_TOOLBAR(toolbar), GTK_TOOLBAR_ICONS);
    gtk_toolbar_set_tooltips(GTK_TOOLBAR(toolbar), TRUE);
    gtk_toolbar_set_icon_size(GTK_TOOLBAR(toolbar), GTK_ICON_SIZE_LARGE_TOOLBAR);
    // One list of radio buttons per group number. An empty list makes the next radio start a new
    // group; the list is fetched again after each button because adding a member changes its head.
    GSList* groups[3] = {nullptr, nullptr, nullptr};
    for (const ToolSpec& row : *toolspecs[page]) {
        GtkToolItem* item = nullptr;
        switch (row.kind) {
        case TOOL_SEPARATOR: item = gtk_separator_tool_item_new(); break;
        case TOOL_BUTTON: item = gtk_tool_button_new(nullptr, nullptr); break;
        case TOOL_TOGGLE: item = gtk_toggle_tool_button_new(); break;
        case TOOL_RADIO:
            item = gtk_radio_tool_button_new(groups[row.group]);
            groups[row.group] = gtk_radio_tool_button_get_group(GTK_RADIO_TOOL_BUTTON(item));
            break;
        }
        if (row.kind != TOOL_SEPARATOR) {
            gtk_tool_button_set_icon_widget(GTK_TOOL_BUTTON(item), ToolPicture(row.picture));
            gtk_tool_item_set_tooltip(item, gtk_tooltips_new(), row.tooltip, nullptr);
        }
        // Before any handler is connected, so that the handlers do not run at start.
        if (row.kind == TOOL_TOGGLE && row.on) gtk_toggle_tool_button_set_active(GTK_TOGGLE_TOOL_BUTTON(item), TRUE);
        // Stored as soon as the item exists, so that GetMainWindow can use toolbutton_undo right
        // after the toolbars are built.
        if (row.global) *row.global = GTK_WIDGET(item);
        gtk_toolbar_insert(GTK_TOOLBAR(toolbar), item, -1);
        toolitems[page].push_back(item);
    }
    return toolbar;
}

// Relies on toolitems having one widget for each row in the same order, so BuildToolbar must have
// run for the page.
void ConnectToolbar(int page) {
    const std::vector<ToolSpec>& specs = *toolspecs[page];
    for (size_t k = 0; k < specs.size(); k++) {
        if (!specs[k].handler) continue;
        // Switching within a radio group emits "toggled" twice, once for the button that goes up
        // and once for the one that goes down, so the handlers of radio rows are called for both.
        g_signal_connect(toolitems[page][k], specs[k].kind == TOOL_BUTTON ? "clicked" : "toggled", specs[k].handler,
                         GINT_TO_POINTER(specs[k].data));
    }
}

// [SECTION] Context menus

enum MenuKind { MENU_IMAGE, MENU_CHECK, MENU_SEPARATOR };

// One item of a context menu; a handler of nullptr is not connected yet.
struct MenuSpec {
    // As in ToolSpec, the default lets {} stand for a separator; BuildMenu reads neither label nor
    // stock id for it.
    MenuKind kind = MENU_SEPARATOR;
    const char* label = nullptr;
    // Check items leave it null, since BuildMenu looks at it for image items alone.
    const char* stock = nullptr;     // stock picture of an image item
    GCallback handler = nullptr;     // "activate" for image items, "toggled" for check items
    // For the items connected to ActionType this is the number of the action: 1 to 3 for a side, 4
    // to 6 for a shape, 7 to 9 for the selection, in the order move, rotate, scale.
    int data = 0;
    GtkWidget** global = nullptr;
};

// Move, rotate and scale items carry this stock id, which names no picture: they show an empty
// picture place, so that their labels line up with those of the items that have one.
constexpr const char* noimage = "gtk-missing_image";

// Shape group: "Delete Shape" gets the menu's code.
std::vector<MenuSpec> ShapeGroup(int code) {
    // Shared by the side, point and stripe menus, which pass 1, 2 and 3 as the code. The other
    // items are the same in all three, so a change here reaches each of those menus.
    return {
        {MENU_IMAGE, "Set color of shape", "gtk-select-color", G_CALLBACK(ColorShape)},
        {MENU_IMAGE, "Move shape", noimage, G_CALLBACK(ActionType), 4},
        {MENU_IMAGE, "Rotate shape", noimage, G_CALLBACK(ActionType), 5},
        {MENU_IMAGE, "Scale shape", noimage, G_CALLBACK(ActionType), 6},
        {MENU_IMAGE, "Delete Shape", "gtk-delete", G_CALLBACK(DelShape), code},
    };
}

std::vector<MenuSpec> SelectionGroup() {
    return {
        {MENU_IMAGE, "Set color of selected", "gtk-select-color", G_CALLBACK(ColorSelected)},
        {MENU_IMAGE, "Move selected", noimage, G_CALLBACK(ActionType), 7},
        {MENU_IMAGE, "Rotate selected", noimage, G_CALLBACK(ActionType), 8},
        {MENU_IMAGE, "Scale selected", noimage, G_CALLBACK(ActionType), 9},
    };
}

// A list of one row, so that a separator can be passed to Join between two groups.
std::vector<MenuSpec> Separator() { return {MenuSpec{}}; }

// Keeps the order of the parts and of the rows within them; an empty part adds nothing.
std::vector<MenuSpec> Join(std::vector<std::vector<MenuSpec>> parts) {
    std::vector<MenuSpec> all;
    for (auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Every item built, with its row, for connecting its handler later.
std::vector<std::pair<GtkWidget*, MenuSpec>> menuitems;

// Creates the items in row order and leaves the connecting to ConnectMenus. The returned menu is
// attached to no window and shows up when it is popped up.
GtkWidget* BuildMenu(const std::vector<MenuSpec>& specs) {
    GtkWidget* menu = gtk_menu_new();
    for (const MenuSpec& row : specs) {
        GtkWidget* item = nullptr;
        switch (row.kind) {
        case MENU_SEPARATOR: item = gtk_separator_menu_item_new(); break;
        case MENU_CHECK: item = gtk_check_menu_item_new_with_mnemonic(row.label); break;
        case MENU_IMAGE:
            item = gtk_image_menu_item_new_with_mnemonic(row.label);
            gtk_image_menu_item_set_image(GTK_IMAGE_MENU_ITEM(item),
                                          gtk_image_new_from_stock(row.stock, GTK_ICON_SIZE_MENU));
            break;
        }
        if (row.global) *row.global = item;
        gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
        // Shown one by one, because the menus lie outside the notebook and are not reached by the
        // gtk_widget_show_all at the end of GetMainWindow.
        gtk_widget_show(item);
        // The row is stored as a copy: the lists passed in by BuildMenus are temporaries that are
        // gone when ConnectMenus runs.
        menuitems.emplace_back(item, row);
    }
    return menu;
}

// Must run once, as a second run would append a second set of items to menuitems and replace the
// menu globals. The early return in GetMainWindow sees to that.
void BuildMenus() {
    treemenu = BuildMenu({
        {MENU_IMAGE, "New shape...", "gtk-new", G_CALLBACK(NewShapeFromMenu)},   // data: toolbutton_news, the global
        {MENU_IMAGE, "New folder...", "gtk-directory", G_CALLBACK(NewFolder)},
        {MENU_IMAGE, "Copy", "gtk-copy", G_CALLBACK(CopySelectedItem), 0, &menucopys},
        {MENU_IMAGE, "Paste", "gtk-paste", G_CALLBACK(PasteSelectedItem), 0, &menupastes},
        {MENU_IMAGE, "Rename", "gtk-refresh", G_CALLBACK(RenameSelected), 0, &menurename},
        {MENU_IMAGE, "Delete", "gtk-delete", G_CALLBACK(DelSelectedItem), 0, &menudels},
        {MENU_IMAGE, "Set color", "gtk-select-color", G_CALLBACK(ColorSelected), 0, &menucolor},
    });
    // RightPressed notes the side in duplicateshape and duplicateside before this menu opens, and
    // "Duplicate side" starts from those two. The move, rotate and scale items carry the actions 1
    // to 3.
    sidemenu = BuildMenu(Join({
        {
            {MENU_CHECK, "Border of side set edge", nullptr, G_CALLBACK(SetBorder), 0, &menuborder},
            {MENU_IMAGE, "Duplicate side", "gtk-copy", G_CALLBACK(DuplicateSide), 0, &menuduplicate},
            {},
            {MENU_IMAGE, "Set color of side", "gtk-select-color", G_CALLBACK(ColorSide)},
            {MENU_IMAGE, "Move side", noimage, G_CALLBACK(ActionType), 1},
            {MENU_IMAGE, "Rotate side", noimage, G_CALLBACK(ActionType), 2},
            {MENU_IMAGE, "Scale side", noimage, G_CALLBACK(ActionType), 3},
            {},
        },
        ShapeGroup(1), Separator(), SelectionGroup(),
    }));
    // Opened over a scene point, whose index RightPressed has put into buttonpresspointactive and
    // whose sharpness it shows in "Set vertex".
    pointmenu = BuildMenu(Join({
        {
            {MENU_CHECK, "Set vertex", nullptr, G_CALLBACK(SetVertex), 0, &menuvertex},
            {MENU_IMAGE, "Delete point", "gtk-delete", G_CALLBACK(DelPoint), 0, &menupointdel},
            {},
        },
        ShapeGroup(2), Separator(), SelectionGroup(),
    }));
    // The counterpart for a stripe: the index is in buttonpressstripeactive, and "Set edge" is
    // ticked when the stripe's points are all sharp.
    stripemenu = BuildMenu(Join({
        {
            {MENU_CHECK, "Set edge", nullptr, G_CALLBACK(SetEdge), 0, &menuedge},
            {MENU_IMAGE, "Delete stripe", "gtk-delete", G_CALLBACK(DelStripe), 0, &menustripedel},
            {},
        },
        ShapeGroup(3), Separator(), SelectionGroup(),
    }));
    bgmenu = BuildMenu({{MENU_IMAGE, "New Shape", "gtk-new", G_CALLBACK(MenuNewShape)}});
    // Used once the scene has shapes. The empty row after "New Shape" is the separator in front of
    // the selection's items.
    bgmenu2 = BuildMenu(Join({{{MENU_IMAGE, "New Shape", "gtk-new", G_CALLBACK(MenuNewShape)}, {}}, SelectionGroup()}));
}

// Runs after the menus are built. Separators have no handler and are skipped.
void ConnectMenus() {
    for (const auto& [item, row] : menuitems) {
        if (!row.handler) continue;
        // "toggled" is emitted for changes made by the program as well as by the user, which is
        // why SetCheck raises toolsign around its own change.
        const char* signal = row.kind == MENU_CHECK ? "toggled" : "activate";
        g_signal_connect(item, signal, row.handler, GINT_TO_POINTER(row.data));
    }
}

// [SECTION] Small handlers

const char* const tabnames[3] = {" File ", " Edit ", " View "};

// The text is read as Pango markup, so a tab name with a character such as & or < would have to be
// escaped. The shown page is black, the others grey; page must be 0 to 2.
std::string TabMarkup(int page, bool current) {
    return std::string("<span font='Courier New Bold 12' foreground ='") + (current ? "#000000" : "#909090") + "'>" +
           tabnames[page] + "</span>";
}

GtkWidget* TabLabel(int page, bool current) {
    GtkWidget* label = gtk_label_new(nullptr);
    gtk_label_set_markup(GTK_LABEL(label), TabMarkup(page, current).c_str());
    return label;
}

// Installed as undosensitivity, through which the undo code greys the button or makes it usable.
// The test lets a call pass when there is no button yet.
void SetUndoSensitivity(bool sensitive) {
    if (toolbutton_undo) gtk_widget_set_sensitive(toolbutton_undo, sensitive);
}

}  // namespace

void ChangeMenuTab(GtkNotebook*, gpointer, guint pagenumber, gpointer) {
    // The page comes from the signal's argument, since the notebook may still report the earlier
    // page as current while "switch-page" runs. Numbers above 2 have no label here.
    if (pagenumber > 2) return;
    GtkWidget* const labels[3] = {labelfile, labeledit, labelview};
    for (int k = 0; k < 3; k++)
        gtk_label_set_markup(GTK_LABEL(labels[k]), TabMarkup(k, k == static_cast<int>(pagenumber)).c_str());
    for (GtkWidget* label : labels) gtk_widget_show(label);
}

void DelShape(GtkMenuItem*, gpointer) {}

// The drawing is cancelled before and armed again after this call by the two handlers of
// InstallDrawingOperations on the same button, so nothing is done about it here.
void UndoClicked(GtkToolButton*, gpointer) { Undo(); }

// [SECTION] GetMainWindow

GtkWidget* GetMainWindow() {
    // A second call returns the existing window. Building again would append to toolitems and
    // menuitems and connect the handlers twice.
    if (mainwindow) return mainwindow;
    // 1-2. Icon and window.
    GError* error = nullptr;
    // A missing icon is no reason to stop. Clearing the error also sets it back to null, as the
    // loading of the tree pictures needs it.
    if (!gtk_window_set_default_icon_from_file(FindDataFile("icons/icon.png").c_str(), &error)) g_clear_error(&error);
    mainwindow = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    // The size request is the smallest size the window can be given; the default size below is the
    // one it opens with.
    gtk_widget_set_size_request(mainwindow, 640, 480);
    gtk_window_set_default_size(GTK_WINDOW(mainwindow), 900, 600);
    // Closing the window ends the main loop. The handler takes no arguments, and the ones the
    // signal passes are ignored.
    g_signal_connect(mainwindow, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    gtk_window_set_title(GTK_WINDOW(mainwindow), "Lunesk");
    gtk_container_set_border_width(GTK_CONTAINER(mainwindow), 2);

    // 3. The vertical box: notebook, the box of tree and view, and (at the end) the status bar.
    GtkWidget* vbox = gtk_vbox_new(FALSE, 0);
    gtk_container_add(GTK_CONTAINER(mainwindow), vbox);
    notebook = gtk_notebook_new();
    gtk_box_pack_start(GTK_BOX(vbox), notebook, FALSE, FALSE, 0);
    GtkWidget* hbox = gtk_hbox_new(FALSE, 0);
    // This box takes up the spare height, while the notebook above and the status bar below keep
    // their own.
    gtk_box_pack_start(GTK_BOX(vbox), hbox, TRUE, TRUE, 5);

    // 4-6. The toolbars (their pictures loaded as they are built) with their tab labels.
    labelfile = TabLabel(0, true);
    labeledit = TabLabel(1, false);
    labelview = TabLabel(2, false);
    GtkWidget* const labels[3] = {labelfile, labeledit, labelview};
    // The page number is the index into toolspecs, tabnames and labels alike, so pages have to be
    // appended in this order.
    for (int page = 0; page < 3; page++)
        gtk_notebook_append_page(GTK_NOTEBOOK(notebook), BuildToolbar(page), labels[page]);
    // There is nothing to undo at start. The call must follow the toolbars, because BuildToolbar
    // sets toolbutton_undo.
    gtk_widget_set_sensitive(toolbutton_undo, FALSE);

    // 7. Tree on the left, separator, view on the right.
    GtkWidget* scrolled = gtk_scrolled_window_new(nullptr, nullptr);
    // The tree keeps a width of 260 pixels; -1 leaves the height to the layout.
    gtk_widget_set_size_request(scrolled, 260, -1);
    gtk_container_set_border_width(GTK_CONTAINER(scrolled), 3);
    gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(scrolled), GTK_SHADOW_IN);
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scrolled), GTK_POLICY_AUTOMATIC, GTK_POLICY_AUTOMATIC);
    gtk_box_pack_start(GTK_BOX(hbox), scrolled, FALSE, TRUE, 0);
    gtk_box_pack_start(GTK_BOX(hbox), gtk_vseparator_new(), FALSE, FALSE, 0);
    GtkWidget* viewport = gtk_viewport_new(nullptr, nullptr);
    gtk_container_set_border_width(GTK_CONTAINER(viewport), 3);
    // Added to a box this way, a child expands and fills, so the view gets the width that the tree
    // leaves.
    gtk_container_add(GTK_CONTAINER(hbox), viewport);
    gtk_widget_set_redraw_on_allocate(viewport, TRUE);

    // 8. Store and tree view.
    store = gtk_tree_store_new(3, GDK_TYPE_PIXBUF, G_TYPE_STRING, G_TYPE_INT);
    // The tree view takes its own reference to the store, and the global store keeps the first
    // one, so the store stays valid for both.
    treeview = gtk_tree_view_new_with_model(GTK_TREE_MODEL(store));
    gtk_container_add(GTK_CONTAINER(scrolled), treeview);
    GtkTreeViewColumn* column = gtk_tree_view_column_new();
    GtkCellRenderer* picture = gtk_cell_renderer_pixbuf_new();
    gtk_tree_view_column_pack_start(column, picture, FALSE);
    // The picture and the name have renderers; the store's third column, the integer, is carried
    // along without being shown.
    gtk_tree_view_column_add_attribute(column, picture, "pixbuf", TREECOLUMN_PICTURE);
    GtkCellRenderer* text = gtk_cell_renderer_text_new();
    gtk_tree_view_column_pack_end(column, text, FALSE);
    gtk_tree_view_column_add_attribute(column, text, "text", TREECOLUMN_NAME);
    gtk_tree_view_append_column(GTK_TREE_VIEW(treeview), column);
    // GTK carries out a drop within the tree by itself, inserting the moved row in the store and
    // deleting the old one. The program learns of it through the store's signals connected in step
    // 14.
    gtk_tree_view_set_reorderable(GTK_TREE_VIEW(treeview), TRUE);
    gtk_tree_selection_set_mode(gtk_tree_view_get_selection(GTK_TREE_VIEW(treeview)), GTK_SELECTION_MULTIPLE);

    // 9. Tree pictures; a missing one leaves its rows without a picture.
    const std::pair<GdkPixbuf**, const char*> treepictures[] = {{&pbfolderc, "icons/folder.png"},
                                                                 {&pbfoldero, "icons/folder-open.png"},
                                                                 {&pbside, "icons/side16.png"},
                                                                 {&pbshape, "icons/shape16.png"}};
    for (const auto& [pixbuf, file] : treepictures) {
        *pixbuf = gdk_pixbuf_new_from_file(FindDataFile(file).c_str(), &error);
        // Cleared in each round, because the next load must be given a null error. On success it
        // is null already and the call does nothing.
        g_clear_error(&error);
    }

    // 10. The tree table with its root, mirrored into the store from now on.
    ConnectTreeMirror();
    // Comes after ConnectTreeMirror so that the root row reaches the store, and before the store's
    // signals are connected, so that TreeInserted does not run for it.
    ResetTree();

    // 11. Context menus.
    BuildMenus();

    // 12. The OpenGL view.
    drawingarea = gtk_drawing_area_new();
    gtk_container_add(GTK_CONTAINER(viewport), drawingarea);
    // The OpenGL capability has to be set before the widget is realized, which is the case here as
    // the window has not been shown. Without a configuration the area stays a plain one.
    if (GdkGLConfig* config = GetGlConfig())
        gtk_widget_set_gl_capability(drawingarea, config, nullptr, TRUE, GDK_GL_RGBA_TYPE);
    // A drawing area does not receive mouse events unless they are asked for. Key events are
    // missing from the list because the window's handlers take them.
    gtk_widget_add_events(drawingarea, GDK_POINTER_MOTION_MASK | GDK_BUTTON1_MOTION_MASK | GDK_BUTTON2_MOTION_MASK |
                                           GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK |
                                           GDK_VISIBILITY_NOTIFY_MASK | GDK_SCROLL_MASK);

    // 13. Status bar.
    statusbar = gtk_statusbar_new();
    gtk_box_pack_start(GTK_BOX(vbox), statusbar, FALSE, FALSE, 0);
    SetStatusReporter(PrintStatusBar);   // the notes of refused edits

    // 14. Signals.
    InstallDrawingOperations();
    ConnectMenus();
    // Handlers of one signal run in the order of their connection. InstallDrawingOperations
    // therefore has to stand above this line, so that a drawing is cancelled before UndoClicked
    // runs.
    for (int page = 0; page < 3; page++) ConnectToolbar(page);
    undosensitivity = SetUndoSensitivity;
    g_signal_connect(notebook, "switch-page", G_CALLBACK(ChangeMenuTab), nullptr);
    // Connected to run after the widget's own handling of "realize", so that the area has its GDK
    // window when InitGl is called.
    g_signal_connect_after(drawingarea, "realize", G_CALLBACK(InitGl), nullptr);
    g_signal_connect(drawingarea, "configure_event", G_CALLBACK(ConfigGl), nullptr);
    g_signal_connect(drawingarea, "expose_event", G_CALLBACK(ReDraw), nullptr);
    g_signal_connect(drawingarea, "motion_notify_event", G_CALLBACK(MouseMov), nullptr);
    g_signal_connect(drawingarea, "scroll-event", G_CALLBACK(MouseScroll), nullptr);
    g_signal_connect(drawingarea, "button_press_event", G_CALLBACK(ButtonPress), nullptr);
    g_signal_connect(drawingarea, "button_release_event", G_CALLBACK(ButtonRelease), nullptr);
    // Keys are taken at the window, so they work whether the tree or the view has the focus. A key
    // of the table returns TRUE and does not reach the focused widget.
    g_signal_connect(mainwindow, "key_press_event", G_CALLBACK(KeyPress), nullptr);
    g_signal_connect(mainwindow, "key_release_event", G_CALLBACK(KeyRelease), nullptr);
    g_signal_connect(treeview, "row-collapsed", G_CALLBACK(TreeCollapsed), nullptr);
    g_signal_connect(treeview, "row-expanded", G_CALLBACK(TreeExpanded), nullptr);
    g_signal_connect(treeview, "row-activated", G_CALLBACK(TreeActivated), nullptr);
    g_signal_connect(treeview, "button_release_event", G_CALLBACK(TreeButtonRelease), nullptr);
    g_signal_connect(gtk_tree_view_get_selection(GTK_TREE_VIEW(treeview)), "changed", G_CALLBACK(TreeSelectedChange),
                     nullptr);
    // Connected last among the steps that touch the store, so that these handlers see later
    // changes and not the rows made while building.
    g_signal_connect(store, "row-deleted", G_CALLBACK(TreeDeleted), nullptr);
    g_signal_connect(store, "row-inserted", G_CALLBACK(TreeInserted), nullptr);
    g_signal_connect(store, "row-has-child-toggled", G_CALLBACK(TreeRowHasChild), nullptr);

    // 15. Frame timer.
    frametimer = g_timeout_add(32, TimeLoop, drawingarea);
    // Drops the frame requests gathered while building. LeftDraw takes following steps only at 0,
    // so a leftover bit would hold them back until a frame clears it.
    rdstate = 0;

    // 16.
    gtk_widget_show_all(notebook);
    // A notebook switches only to a page whose child is visible, so the pages are shown first. The
    // window, its boxes and the view have not been shown here and are left to the caller.
    gtk_notebook_set_current_page(GTK_NOTEBOOK(notebook), 0);
    return mainwindow;
}

// [SECTION] Reset

void ResetMainWindow() {
    // Needs a window built by GetMainWindow, since toolitems is empty before that. The handlers
    // are connected by now, so a button whose state changes here runs its handler and brings the
    // view along; one already in its start state runs nothing.
    for (int page = 0; page < 3; page++) {
        const std::vector<ToolSpec>& specs = *toolspecs[page];
        bool groupstarted[3] = {false, false, false};
        for (size_t k = 0; k < specs.size(); k++) {
            // Separators and plain buttons give nullptr, which the two tests below do not use.
            // Radio buttons pass the check because their type derives from the toggle button.
            GtkToggleToolButton* button = GTK_IS_TOGGLE_TOOL_BUTTON(toolitems[page][k])
                                              ? GTK_TOGGLE_TOOL_BUTTON(toolitems[page][k])
                                              : nullptr;
            if (specs[k].kind == TOOL_TOGGLE) gtk_toggle_tool_button_set_active(button, specs[k].on);
            // std::exchange returns the old flag and sets it, so the first radio of a group sees
            // false and is activated, and the later ones see true and are passed over. In group 1
            // the cube is pressed, and GTK then raises the plane or empty button by itself.
            if (specs[k].kind == TOOL_RADIO && !std::exchange(groupstarted[specs[k].group], true))
                gtk_toggle_tool_button_set_active(button, TRUE);
        }
    }
    // Comes after the loop, when the "Background image..." toggle is already up and its handler
    // has run.
    ReleaseBackgroundImage();
    gtk_notebook_set_current_page(GTK_NOTEBOOK(notebook), 0);
}
