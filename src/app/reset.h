// One reset of every global of the core, for tests and tools that run many scenes in one
// process.
#pragma once

// Puts every core global back to its start value: the undo history, the scene tables, the
// tree, the active tables and drawing state, the view state, the camera glide, the pointer
// and the timer. The window's hooks (tree mirror, undo sensitivity, error reporter) and the
// drawing area's size are left as they are: the window or the test fixture owns them.
void ResetCoreGlobals();
