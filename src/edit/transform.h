// Moving, rotating and scaling sides, shapes and the selection, and fitting the view to the
// selected shapes.
#pragma once

// Glides the view to the selected shapes (every shape when the tree selection holds none):
// position at the mean of their centres, scale 0.6 / (largest radius + largest distance
// between two centres). Does nothing with an empty scene.
// Not written yet: does nothing at all for now.
void SelectedFit();

// Moves by the view-space step (x1, y1) -> (x2, y2): the corner points of side `side` of shape
// `shape`, the whole shape, or every selected shape.
// Not written yet: do nothing for now.
void SideMove(int shape, int side, float x1, float y1, float x2, float y2);
void ShapeMove(int shape, float x1, float y1, float x2, float y2);
void SelectedMove(float x1, float y1, float x2, float y2);
