// One tick of the 32 ms frame timer: every fade steps one level, a camera glide one frame.
#pragma once

extern int runtime;   // ticks so far

// Back to no ticks.
void ResetTimer();

// Steps the background, switch, surface, wire, perspective, hover and shape fades and the
// camera glide; every change requests a frame: a change of a hover fade one of the pointer's
// marks (rdstate |= markframe), any other change a whole frame (rdstate |= 1). Returns true
// when the view should be invalidated: a frame is requested and none is being drawn.
bool TimeStep();
