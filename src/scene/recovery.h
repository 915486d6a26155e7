// The recovery copy: while the scene has unsaved changes, a copy of it is kept in the user's
// data folder, so that a crash, a killed program or Escape loses nothing.
//
// One copy per running program, "recovery-<pid>.pvn" in $XDG_DATA_HOME/tolvane/ (else
// ~/.local/share/tolvane/), in the scene file's format with a comment line naming the scene's
// file; the program holds a lock on "recovery-<pid>.lock" while it runs, so a copy whose lock
// nobody holds belongs to a program that is no longer running.
//
// Writing never stops an edit for long: RecoveryTick copies what the file needs of the shapes
// a few milliseconds per tick (starting over for a shape that changes meanwhile), then a thread
// turns the copies into the text and writes it beside the file and renames it, as a scene is
// saved.
#pragma once

#include <string>
#include <vector>

// The folder of the recovery copies (not created).
std::string RecoveryFolder();

// Starts the recovery of this program: the folder made and the lock taken. False when that
// cannot be done (no copies are written then; the reason is noted in the status bar).
bool StartRecovery();

// One step, from the frame timer: starts a copy when the scene has unsaved changes the last
// copy does not hold and that copy is more than 30 seconds old (or there is none), goes on with
// a copy under way for about 4 ms, and takes the result of a finished write (a failure is noted
// once in the status bar, ReportStatus). Removes the copy when the scene has no unsaved
// changes. Costs nothing when there is nothing to do.
void RecoveryTick();

// At the end of the program (Escape, the window closed): the copy written now, whole, when the
// scene has unsaved changes, else removed with the lock. Waits for a write under way.
void FinishRecovery();

// A copy left by a program that is no longer running.
struct OrphanRecovery {
    std::string path;
    std::string scene;     // the scene's file it belongs to ("" for a scene never saved)
    long long written = 0; // when it was last written, seconds since the epoch
};

// The copies of programs no longer running, newest first.
std::vector<OrphanRecovery> FindOrphanRecoveries();

// Loads the copy as the current scene, belonging to its scene's file and marked as changed
// (so Save writes it where it belongs), and makes it this program's copy. A copy that cannot
// be read is kept aside (renamed to "<name>.damaged") and reported (ReportError); false then.
bool RestoreRecovery(const OrphanRecovery& orphan);

// Deletes the copy (and its lock file).
void DiscardRecovery(const OrphanRecovery& orphan);

// The path of this program's copy.
std::string RecoveryPath();

// Forgets the state of the copies (the reset path for tests): waits for a write under way,
// removes nothing.
void ResetRecovery();

// For tests: the copy written at once from the live scene, as FinishRecovery writes it; false
// when it could not be written.
bool WriteRecoveryNow();
