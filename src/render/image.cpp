// Rendering the view off screen into a picture.
#include "render/image.h"

// The picture renderer comes later; until then a frame of rendering does nothing (and nothing
// sets cisign).
void CreateImageProgress() {}
