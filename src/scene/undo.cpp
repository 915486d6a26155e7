// The undo history. Steps are recorded once the editing tools exist; until then it only
// needs emptying.
#include "scene/undo.h"

void DelPuffer() {}
