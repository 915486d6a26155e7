// Moving, rotating and scaling; fitting the view to the selection.
#include "edit/transform.h"

void SelectedFit() {}
