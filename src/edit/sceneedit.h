// The scene edit commands on the entries selected in the tree: new folder, copy, paste, rename,
// delete, and the removal of a whole shape through one of its sides. The window's handlers ask
// for names and call these; tests call them on the tables.
#pragma once

#include <string>

struct Active;

// Adds a folder of that name at the insertion place (CreateTreeIter). The name is the caller's
// to check (NameRefusal). No undo step. Returns the new entry.
int AddFolder(std::string name);

// Empties the clipboard and copies every selected entry with everything below it, in the order
// of treeselected (CopyTreeIter). The scene does not change; no undo step.
void CopySelection();

// One scene undo step, then each top entry of the clipboard in order is pasted at the insertion
// place of the moment (GetTreePutPlace), which follows the selection as the pastes change it:
// a pasted entry that lies below no selected entry is added to the selection. A folder pasted
// beside a folder of its name is renamed (PasteTreeIter); a paste the scene file could not
// hold (a path too long) is skipped and reported. Ends with the rebuild of the scene. Returns the number
// of entries pasted at the top (skipped ones not counted).
int PasteClipboard();

// Gives the entry its new name and keeps its parent's children sorted (RenameTreeIter). No undo
// step.
void RenameEntry(int entry, std::string name);

// One scene undo step, then removes the selected entries and everything below them, shapes
// included (RemoveTreeIters), and rebuilds the scene. With nothing selected only the undo step
// is recorded. The selection is empty afterwards.
void DeleteSelection();

// One scene undo step, then removes the shape of the side record and its tree entry
// (RemoveTreeIters), files the tree selection again and leaves every shape that is shown
// unselected at full level (selected 0x1f for every byte that is not 0), and rebuilds the
// scene. A record that is not a side of a shape in the tables changes nothing and records
// nothing.
void RemoveShapeOfSide(const Active& side);
