// One reset of every global of the core, for tests and tools that run many scenes in one
// process.
#pragma once

// Puts every core global back to its start value: a colour edit in progress, the undo history,
// the point move's tables, the scene tables, the tree and the clipboard, the active tables and
// the drawing state (placed points and the drawing gesture's), the view state and the view
// transfer's memory, the camera glide, the pointer and the timer. The window's hooks (tree mirror, undo sensitivity, error reporter) and the
// drawing area's size are left as they are: the window or the test fixture owns them.
void ResetCoreGlobals();
