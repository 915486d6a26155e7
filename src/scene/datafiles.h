// Where the program finds its data files (the pictures in icons/, the example scenes): in the
// working folder first, then in the data folders of an installed program.
#pragma once

#include <string>
#include <vector>

// The folders searched for a data file, in order: the working folder ("."), the data folder of
// an installation beside the running program (BIN/../share/tolvane, so that a program installed
// under any prefix finds its own), the data folder it was built for (its install prefix's
// share/tolvane), and the folder of the running program's parent (a build folder inside the
// sources). Absolute paths but ".", without repeats.
std::vector<std::string> DataFolders();

// The path of the data file `relative` (for example "icons/cube.png") in the first folder of
// DataFolders that holds it. When none does, prints one line on standard error naming the file
// and the folders searched (once per file in a run) and returns `relative` itself, so that the
// caller's own fallback (a broken picture, no icon) follows as before.
std::string FindDataFile(const std::string& relative);

// The first folder of DataFolders holding a folder `name` (for example "examples"), as
// FOLDER/name; empty when none does.
std::string FindDataFolder(const std::string& name);

// Forgets which missing files were reported.
void ResetDataFiles();
