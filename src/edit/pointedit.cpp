// Editing the points and stripes of a shape.
#include "edit/pointedit.h"

void PointMove(const Active&, float, float, int) {}

Active* AddPoint(const Active&) { return nullptr; }

void RemovePoint(const Active&) {}

void RemoveStripe(const Active&) {}
