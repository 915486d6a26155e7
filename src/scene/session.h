// Whether the scene holds work that is not saved, and the file it belongs to.
//
// Every change of the scene records an undo step first (PushScene, PushShape), and undo and
// redo change it back and forth: each of these counts as a change. A save, a load and New
// make the scene the saved one. Undoing back to the saved state still counts as changed.
#pragma once

#include <string>

// The file the scene was last loaded from or saved to ("" for none: a new scene).
extern std::string scenefile;

// Counts a change of the scene (the undo recording and undo and redo call it).
void MarkSceneChanged();

// The scene is as saved in `file` (after a successful save or load), or a new scene without a
// file ("" after New).
void MarkSceneSaved(const std::string& file);

// The scene has changes since it was last saved, loaded or made new.
bool SceneHasChanges();

// A number that grows with every change, for the recovery copy to tell whether it is current.
unsigned long long SceneChangeCount();

// Forgets everything (no changes, no file): the reset path.
void ResetSession();
