// Moving, rotating and scaling sides, shapes and the selection, and fitting the view to the
// selected shapes.
#pragma once

// Glides the view to the selected shapes (every shape when the tree selection holds none):
// position at the mean of their centres, scale 0.6 / (largest radius + largest distance
// between two centres). Does nothing with an empty scene.
// Not written yet: does nothing at all for now.
void SelectedFit();
