// The point and stripe items of the view's context menus.
#include "ui/pointedit.h"

#include <vector>

#include "edit/active.h"
#include "edit/pointedit.h"
#include "scene/scene.h"
#include "ui/input.h"
#include "view/view.h"

namespace {
// Turns a remembered index into a record, or nullptr when it is negative or past the end. The
// pointer goes into the table itself, so it holds only until the table changes.
template <class Table>
const Active* RecordAt(const Table& table, int k) {
    return k >= 0 && k < static_cast<int>(table.size()) ? &table[k] : nullptr;
}

// The scene shape a record names, or nullptr.
const Shape* ShapeOf(const Active* record) {
    return record && record->shape >= 0 && record->shape < shapenumber() ? shapes[record->shape].get() : nullptr;
}

// The check's handler body: nothing but clearing toolsign while the program sets the check.
void Sharpen(GtkCheckMenuItem* item, const Active* record, std::vector<int> (*points)(const Shape&, int)) {
    // Setting a check from the program emits the same signal as a click. The flag swallows one
    // such call and leaves the shape alone.
    if (toolsign) {
        toolsign = 0;
        return;
    }
    const Shape* shape = ShapeOf(record);
    // The `points` callbacks index into the shape, so it has to be resolved first.
    if (!shape) return;
    // GTK has already flipped the check here, so its state is the wanted one: checked sharpens,
    // unchecked undoes it.
    SetSharpPoints(record->shape, points(*shape, record->index), gtk_check_menu_item_get_active(item) != 0);
    rdstate |= 1;
}
}  // namespace

void DelPoint(GtkMenuItem*, gpointer) {
    if (const Active* record = RecordAt(activepoints, buttonpresspointactive)) RemovePoint(*record);
    // Set even when no record was found, unlike in Sharpen, which returns early.
    rdstate |= 1;
}

void DelStripe(GtkMenuItem*, gpointer) {
    if (const Active* record = RecordAt(activestripes, buttonpressstripeactive)) RemoveStripe(*record);
    rdstate |= 1;
}

void SetVertex(GtkCheckMenuItem* item, gpointer) {
    // The record's index is itself the point: index 7 gives the list {7}.
    Sharpen(item, RecordAt(activepoints, buttonpresspointactive), [](const Shape&, int p) { return std::vector<int>{p}; });
}

void SetEdge(GtkCheckMenuItem* item, gpointer) {
    Sharpen(item, RecordAt(activestripes, buttonpressstripeactive),
            [](const Shape& shape, int t) { return shape.stripes[t].points; });
}

void SetBorder(GtkCheckMenuItem* item, gpointer) {
    Sharpen(item, RecordAt(activesides, buttonpresssideactive),
            [](const Shape& shape, int d) { return shape.sides[d].points; });
}
