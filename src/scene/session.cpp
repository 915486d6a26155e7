// Whether the scene holds unsaved work.
#include "scene/session.h"

// Detects unsaved work with two counters: a change raises one, a save copies it to the other, and
// they differ until the next save or reset.
std::string scenefile;

namespace {
unsigned long long changes = 0;
unsigned long long savedchanges = 0;
}  // namespace

void MarkSceneChanged() { changes++; }

void MarkSceneSaved(const std::string& file) {
    scenefile = file;
    savedchanges = changes;
}

bool SceneHasChanges() { return changes != savedchanges; }

unsigned long long SceneChangeCount() { return changes; }

void ResetSession() {
    scenefile.clear();
    changes = savedchanges = 0;
}
