// Opening a scene, or importing an OBJ mesh, in the window with the reading on a worker thread
// behind a progress dialog.
#pragma once

// Opens the scene file as OpenPvn does, the reading and checking of the file on a worker
// thread (OpenPvnWatched) while the main loop keeps the window drawn. Work done within
// openprogressdelay (about half a second) shows nothing; longer work shows the modal dialog "Opening scene" over the main
// window with a progress bar (the stage and the share done) and a "gtk-cancel" button, which
// stops the work with the scene, the tree and the undo history untouched and nothing
// reported. Installing the scene (its rebuild) runs on the main thread after the dialog. Errors
// are reported as OpenPvn reports them. Returns true when the scene was installed.
bool OpenSceneWithProgress(const char* path);

// Imports the OBJ file as ImportObj does, behind the same progress dialog as
// OpenSceneWithProgress: the imported scene has no file, and its errors are reported as
// ImportObj reports them. Returns true when the scene was installed.
bool ImportObjWithProgress(const char* path);

// How long an open may run before its progress dialog shows, in microseconds (half a second;
// the window is held meanwhile).
extern long long openprogressdelay;
