// One tick of the 32 ms frame timer: every fade steps one level, a camera glide one frame.
#pragma once

extern int runtime;   // ticks so far

// Back to no ticks.
void ResetTimer();

// Steps the background, switch, surface, wire, perspective, hover and shape fades and the
// camera glide; every change requests a frame (rdstate |= 1). Returns true when the view
// should be invalidated (rdstate is exactly 1).
bool TimeStep();
