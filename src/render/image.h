// "Create image...": the progress dialog while the picture renders (one step per timer tick,
// run by the expose handler while cisign is set), the preview over a checkerboard and saving
// it as PNG.
#pragma once

#include <gtk/gtk.h>

// "clicked" of "Create image...": the modal "Progress" dialog with its bar and Cancel while the
// renderer steps; Cancel (or closing it) stops and releases everything at once. A finished
// picture is shown in the "Image preview" dialog; its Save asks for a PNG file name
// (FileDialog, FILE_SAVEPNG) and writes the picture there. A picture that cannot be written
// shows the error dialog and leaves no file. The picture is released at the end.
void CreateImage(GtkToolButton* button, gpointer data);

// "expose_event" of the preview area: the picture's half-size preview over the checkerboard.
gboolean DrawImage(GtkWidget* widget, GdkEventExpose* event, gpointer data);

// The dialogs of a rendering under way (nullptr otherwise), for tests.
extern GtkWidget* cidialog;
extern GtkWidget* ciprogress;
