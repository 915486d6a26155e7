// Duplicating a side along a clicked path: extrusions, tubes, boxes and rings.
#pragma once

// One step of a side duplication of side `side` of shape `shape`: mode 0 places a point,
// 1 takes the last one back, 2 cancels.
// Not written yet: does nothing for now.
void PutDPoints(int shape, int side, int mode);
