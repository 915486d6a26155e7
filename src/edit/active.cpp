// The tables of pickable elements. Picking arrives with the view maths; until then there
// is nothing to rebuild.
#include "edit/active.h"

void SetActives() {}
