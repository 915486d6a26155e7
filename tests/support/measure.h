// Counters and switches the core keeps only so that benchmarks and tests can measure and check
// it; the program itself never reads them. Each is defined beside the code that counts.
#pragma once

// edit/active.cpp: the searches SearchActive ran (not skipped); false makes the search try
// every element instead of skipping the blocks whose boxes the pointer is outside.
extern unsigned long long picksearches;
extern bool pickblocks;

// edit/rebuild.cpp: partial rebuilds of moved points that fell back to the full one, re-cut
// sides whose new triangles were followed locally; false makes a changed cut always fall back.
extern unsigned long long pointmovefallbacks;
extern unsigned long long pointmoverecuts;
extern bool pointmovefollowscuts;

// scene/recovery.cpp: how long one tick may copy the scene for its recovery copy (at least one
// part of one shape is copied per tick whatever it is).
extern long recoverystepmicroseconds;
