// Projection of the scene's shapes into view space. The camera arrives with the view maths;
// until then the view copies stay as the scene made them.
#include "view/projection.h"

void TransferAllShape() {}
