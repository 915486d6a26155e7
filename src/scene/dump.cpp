// Stub: replaced by the real dump.
#include "scene/dump.h"
bool SaveShapeInTxt(int, const char*) { return false; }
