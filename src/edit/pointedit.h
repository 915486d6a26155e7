// Editing the points and stripes of a shape: a point dragged in the view plane, a point
// inserted into a stripe near the pointer, points and stripes removed (the sides beside a
// removed stripe merged into one).
#pragma once

struct Active;

// A drag step of a point record to view (x, y), its view depth kept: phase 1 is the first step
// of the drag, 0 a later one, -1 the release.
// Not written yet: does nothing for now.
void PointMove(const Active& point, float x, float y, int phase);

// Inserts a point into the stripe of the record near the pointer; returns the new point's
// record, or nullptr when none was inserted.
// Not written yet: inserts nothing for now.
Active* AddPoint(const Active& stripe);

// Removes the point of the record, or the stripe of the record with the merge of its sides.
// Not written yet: do nothing for now.
void RemovePoint(const Active& point);
void RemoveStripe(const Active& stripe);
