// Duplicating a side along a clicked path.
#include "edit/duplicate.h"

void PutDPoints(int, int, int) {}
