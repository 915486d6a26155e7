// Unsaved work: the question before New or Open drops it, and the offer of a recovery copy
// left by a program that is no longer running.
#pragma once

// Before a command replaces a scene with unsaved changes: the modal question "Save",
// "Discard", "Cancel". Save runs the plain Save (Save As for a scene without a file) and goes
// on only when it wrote the file. True when the command may go on (no changes, saved or
// discarded).
bool ProceedOverChanges();

// At the start of the program: for the newest recovery copy of a program no longer running, a
// dialog says when it was written and which scene it belongs to, and offers "Restore" (the
// default) and "Discard". True when a copy was restored as the current scene.
bool OfferRecovery();
