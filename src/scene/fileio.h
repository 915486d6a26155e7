// Whole-file reading and crash-safe whole-file writing.
#pragma once

#include <string>
#include <string_view>

#include "scene/progress.h"

// Reads the whole of a regular file into `text`. Anything else (a directory, a device, a
// fifo, a socket) is refused without blocking, as is a file whose size changes while it is
// read (its contents are not one consistent version). On false `text` is left as it was and
// `reason` (when given) says why: the system's message for the call that failed ("No such
// file or directory", "Permission denied"), or a sentence for a refusal without one. With
// `progress`, the bytes read are its progress (in parts of 8 MiB), and a cancel stops the
// read with the reason "Cancelled". Safe on any thread.
bool ReadWholeFile(const char* path, std::string& text, std::string* reason = nullptr,
                   WorkProgress* progress = nullptr);

// Saves `text` as the contents of the file `path`, as a careful plain write would, and
// atomically wherever that is possible. Symbolic links are followed to the file they name
// (which is created when the link dangles); the links stay as they are.
//   - A new file is written to a temporary file ".tolvane-XXXXXX" in the same folder, synced
//     and renamed to its name; its mode is 0666 & ~umask.
//   - An existing file must be a regular file the caller may open for writing, or the save is
//     refused. It is replaced in the same way, the temporary file taking its mode, owner and
//     group first, so it stays the file it was to everyone else.
//   - It is written in place instead (reserved, overwritten from the start, cut to length and
//     synced; the same inode, mode and owner) only where a new inode cannot stand in for it:
//     it has several hard links, no temporary file can be made in its folder, the folder
//     refuses the rename, or its owner and group cannot be given to the temporary file.
//     A failure in the middle of writing in place leaves the file damaged; the space for it
//     is reserved first, so a full disk is normally found before anything is overwritten.
// On any failure the temporary file is removed, the file is otherwise left as it was, the
// result is false and `reason` (when given) holds the system's message for the call that
// failed ("Permission denied", "No space left on device"), or a sentence for a refusal without one.
bool WriteFileAtomically(const char* path, std::string_view text, std::string* reason = nullptr);
