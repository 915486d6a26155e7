// The program's dialogs.
#pragma once

// Shows `message` literally (it is not a format) in a modal error box with one Close button
// over the main window, and returns when the user has closed the box. Installed as the
// scene's error reporter by main. Needs gtk_init; works without a main window too.
void ErrorDialog(const char* message);
