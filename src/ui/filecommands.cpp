// The File toolbar's scene commands, thin handlers around the file dialog and the scene file.
#include "ui/filecommands.h"

#include "scene/pvn.h"
#include "ui/dialogs.h"
#include "view/view.h"

void New(GtkToolButton*, gpointer) {
    NewPvn();
    rdstate |= 1;
}

void Open(GtkToolButton*, gpointer) {
    if (const auto path = FileDialog(FILE_OPENSCENE)) OpenPvn(path->c_str());
}

void Save(GtkToolButton*, gpointer) {
    if (const auto path = FileDialog(FILE_SAVE)) SavePvn(path->c_str());
}

void SaveAs(GtkToolButton*, gpointer) {
    if (const auto path = FileDialog(FILE_SAVEAS)) SavePvn(path->c_str());
}
