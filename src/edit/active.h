// The tables of pickable elements: points, stripes and sides of the selected shapes.
#pragma once

// Rebuilds the active-element tables from the scene.
void SetActives();
