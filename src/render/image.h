// Rendering the view off screen into a picture, one step per frame while cisign is set.
#pragma once

// One step of the picture renderer; called by the expose handler, inside GL begin and end,
// instead of drawing the view while cisign is set.
void CreateImageProgress();
