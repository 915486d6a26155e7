// Moving, rotating and scaling; fitting the view to the selection.
#include "edit/transform.h"

void SelectedFit() {}

void SideMove(int, int, float, float, float, float) {}
void ShapeMove(int, float, float, float, float) {}
void SelectedMove(float, float, float, float) {}
