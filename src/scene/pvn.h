// The ".pvn" scene file: tokenizer, reader and writer.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <string_view>
#include <vector>

#include "scene/progress.h"
#include "scene/records.h"
#include "scene/scene.h"

// A token stream over a file's bytes held in memory.
struct TokenReader {
    const char* data = nullptr;
    size_t size = 0;
    size_t pos = 0;
};

enum { TOKEN_READ = 0, TOKEN_END = 1, TOKEN_TOO_LONG = 2 };

// Longest token the reader accepts (the token buffer holds 2,048 bytes).
constexpr size_t MAXTOKEN = 2047;

// Reads one token: the longest run of a-z, A-Z, 0-9, "/", "-" and ","; every other byte
// separates, "#" met between tokens starts a comment to the end of the line, and the byte
// that ends a token is consumed. Returns TOKEN_READ with `token` viewing the file's bytes,
// TOKEN_END at the end of the file (token unchanged), or TOKEN_TOO_LONG for a token of more
// than MAXTOKEN characters.
int ReadToken(TokenReader& reader, std::string_view& token);

// Replaces the scene (shapes, tree, undo history) with the file's contents, which becomes the
// saved scene of that file (MarkSceneSaved). A file that cannot be opened or read completely
// and consistently reports "Can't open the scene!" with the reason as its detail (the
// system's message, or the line the reader refused: DescribePvnError) and leaves the scene,
// the tree and the undo history as they were. Returns true on success. Runs on the calling
// thread from start to end. `rounded` says what the install makes of the rounded copies
// (AddShape).
bool OpenPvn(const char* path, RoundedCopies rounded = ROUNDED_COPIES_MADE);

// Reads a scene from memory the same way; `OpenPvn` after the file has been read.
bool OpenPvnFromMemory(std::string_view text);

// Why the reader refused a file: the line it was reading (from 1) and what was wrong there,
// such as "a number was expected after \"PointNumber:\"". Line 0: a file that could not be
// read at all, the message the system's.
struct PvnError {
    int line = 0;
    std::string message;
};

// "Line 12: " and the message, or the message alone for line 0.
std::string DescribePvnError(const PvnError& error);

// PvnFolder::parentline of a line that is filed nowhere.
constexpr int PVN_UNFILED = -2;

// A folder line of a scene file. Lines keep their parent line and name only: a path is the
// chain of names up to a line of depth 1, never stored, since a file of nested folders would
// hold the square of its size in paths. 16 bytes, for a file of short lines holds one line
// per three bytes.
struct PvnFolder {
    size_t nameat = 0;          // the name (the token without its leading slashes) in PvnScene::names
    int parentline = -1;        // the folder line it is filed under; -1 under the root (depth 1);
                                // PVN_UNFILED for a line with no line of depth - 1 before it: it
                                // makes no folder, is nobody's parent and holds no shape
    unsigned short depth = 0;   // number of leading slashes, 1..MAXTOKEN
    unsigned short namesize = 0;

    bool filed() const { return parentline != PVN_UNFILED; }
};

// A side of a parsed shape as the file gives it; its corners lie in PvnScene::corners.
struct PvnSide {
    ColorBlock colors;
    int visibility = 3;     // as Side::visibility
    int shape = 0;          // the shape it belongs to, in PvnScene::shapes
    size_t cornerend = 0;   // the end of its corners in PvnScene::corners; they begin where the
                            // side before ends (at 0 for the first side of the file)
};

// A shape block: the shape's points and sharp points (ascending, no repeats), and where the
// path after "Name:" files it. Its sides are kept flat in the scene until the shape is
// completed (PvnScene::sides and corners).
struct PvnShape {
    std::unique_ptr<Shape> shape;   // points and sharp points; no sides until they are set
    size_t nameat = 0;      // the name (the path after its last '/') in PvnScene::names
    int folderline = -1;    // the first filed folder line whose path is the part of the shape's
                            // path before its last '/'; -1 under the root (no such line, a path
                            // whose only '/' is its first character, or no '/' at all)
    unsigned namesize = 0;
};

struct PvnScene {
    std::vector<PvnFolder> folders;  // in file order
    std::vector<PvnShape> shapes;    // in file order
    std::string names;               // the folder and shape names, back to back
    // The sides of all shapes, flat, in file order (so each shape's sides stand together): one
    // small record per side and every side's corner indexes back to back. The shapes' Side
    // records are built from them when the shapes are completed (SetSidesOfPvnShapes, run by
    // CompletePvnShapes), which releases them.
    std::vector<PvnSide> sides;
    std::vector<int> corners;
    bool keywordsdiffered = false;   // some keyword was not the expected one (values taken by position)
};

inline std::string_view FolderName(const PvnScene& scene, const PvnFolder& folder) {
    return std::string_view(scene.names).substr(folder.nameat, folder.namesize);
}
inline std::string_view ShapeName(const PvnScene& scene, const PvnShape& shape) {
    return std::string_view(scene.names).substr(shape.nameat, shape.namesize);
}

// The reading proper: tokens, numbers and records, checked for completeness and consistency.
// Returns false for a file that cannot be read whole; reports nothing and touches no scene.
// Besides what the token stream and the counts demand, a file is refused for a number that
// is not an integer or real as a whole token, a real that is not finite or too large for a
// float (one too small for a float reads as 0 with its sign), anything but comments and
// white space after the last shape (after the folder lines when there are none), and a shape
// path without a '/' of MAXTOKEN characters (written back as "/" and its name it would
// exceed the limit). Sharp points read in any order or repeated come out ascending and
// without repeats. Memory: the records, the names (at most the file's size) and one hash
// entry per folder line whose path is short enough to be a shape's folder; time near-linear.
// On false `error` (when given) holds the line and the reason of the refusal; the line is
// counted only then. With `progress`, the bytes read are its progress, checked every 65,536
// points, triangles or sides and after every shape, and a cancel stops the reading (a refusal
// of reason "Cancelled"). Touches no global: safe on a worker thread.
bool ParsePvn(std::string_view text, PvnScene& scene, PvnError* error = nullptr, WorkProgress* progress = nullptr);

// Moves the flat sides into the shapes' Side records (corners, visibility, colours, p - 2
// triangle slots, owners) and releases the flat arrays; nothing is derived. Once the sides are
// set, a second call does nothing.
void SetSidesOfPvnShapes(PvnScene& scene);

// Side records, triangles, stripes, normals and edges of every parsed shape, one shape after
// another. With `progress`, the shapes completed are its progress, and a cancel stops it
// before the next shape (false; the scene is then half complete and good only to be dropped).
// Touches no global: safe on a worker thread.
bool CompletePvnShapes(PvnScene& scene, WorkProgress* progress = nullptr);

// Replaces the scene, tree and undo history with the parsed (and completed) scene, whose
// shapes it takes (AddShape, with `rounded`); `scene` is left empty.
void InstallPvnScene(PvnScene& scene, RoundedCopies rounded = ROUNDED_COPIES_MADE);

// The stages of an open, as PvnLoad::progress.stage gives them.
enum { PVN_READING = 0, PVN_PARSING = 1, PVN_COMPLETING = 2 };

// An open in its two halves: the reading and checking (ReadPvnFile: the file, ParsePvn,
// CompletePvnShapes), which touches no global and may run on a worker thread, and the
// installing (InstallPvnScene), which replaces the scene on the main thread.
struct PvnLoad {
    std::string path;
    WorkProgress progress;               // the worker's progress (reading to 15 %, parsing to 65 %,
                                         // completing to 100 %) and the request to stop it
    std::atomic<bool> finished{false};   // the worker is done; the fields below are its results
    bool read = false;                   // the scene was read and completed (and not cancelled)
    PvnError error;                      // why it was not read
    PvnScene scene;                      // the scene, completed, when read
    size_t droppedfaces = 0;             // an import's faces left out (obj.h); 0 for a scene file
};

// The reading and checking of load.path into load.scene, with its progress; sets
// load.finished at the end, whatever the outcome. Reports nothing and touches no global.
// Running out of memory is a failure like any other.
void ReadPvnFile(PvnLoad& load);

// ReadPvnFile from the parse on, of a file's text in memory; does not set load.finished.
void ReadPvnText(std::string_view text, PvnLoad& load);

// The parse stage of a load: the text read into load.scene (with load.error on a refusal),
// as ParsePvn reads a scene file, or another format's reader (scene/obj.h) into the same
// records; true when it was read. Touches no global.
using LoadParser = bool (*)(std::string_view text, PvnLoad& load);

// ReadPvnFile and ReadPvnText with another parse stage: the same stages, progress, release of
// the text before the completion and refusals (an unreadable file, no memory), with `parse`
// in place of ParsePvn.
void ReadLoadFile(PvnLoad& load, LoadParser parse);
void ReadLoadText(std::string_view text, PvnLoad& load, LoadParser parse);

// OpenPvnWatched's worker: `read(load)` on a worker thread while wait(load) runs on the calling
// thread, with the same cancel and join; returns once the worker is joined.
void RunLoadWatched(PvnLoad& load, void (*read)(PvnLoad&), const std::function<void(PvnLoad&)>& wait);

// The last stage of a load: nothing for a cancelled one (false); for a refused one `failure`
// ("Can't open the scene!") reported with DescribePvnError as its detail, the scene untouched
// (false); otherwise InstallPvnScene (true). The scene's file is the caller's to mark.
bool InstallLoad(PvnLoad& load, const char* failure, RoundedCopies rounded = ROUNDED_COPIES_MADE);

// OpenPvn with the reading and checking on a worker thread: wait(load) runs on the calling
// thread meanwhile and returns once load.finished is set, or once it has set
// load.progress.cancel (returning early sets it too). The worker is joined before anything
// else happens. Then, on the calling thread, as OpenPvn: the scene is installed, or the error
// reported; a cancelled open changes nothing and reports nothing. Returns true when the scene
// was installed.
bool OpenPvnWatched(const char* path, const std::function<void(PvnLoad&)>& wait,
                    RoundedCopies rounded = ROUNDED_COPIES_MADE);

// Whether ParsePvn would read ScenePvnText back as the scene it is: every shape is written
// exactly once (one tree entry per shape), every tree name holds token characters only and
// no '/' (what the reader accepts of a folder line or a shape path), every folder line and shape
// path is at most MAXTOKEN characters, points and colours are finite, sides have at least
// three corners and p - 2 triangles, and every index lies within its shape's points. Any
// scene ParsePvn accepted passes. Cost linear in the scene.
bool CanWriteScene();

// CanWriteScene in parts: the tree (names, path lengths, one entry per shape) and one shape's
// block (points, sharp points, triangles, sides).
bool CanWriteSceneTree();
bool CanWriteShapeBlock(const Shape& shape);

// A name the name dialogs may give a folder or shape: 1..MAXTOKEN token characters (a-z,
// A-Z, 0-9, '-' and ','), no '/' (on reading, a '/' in a name changes the depth of a folder
// line or the folder a shape is filed under). Whether the scene can then be saved also
// depends on the depth: a path must fit in MAXTOKEN characters (CanWriteScene).
bool IsSceneName(std::string_view name);

// Writes the scene to the file through a temporary file in the same folder that is synced
// and renamed over the target, makes it the saved scene of that file (MarkSceneSaved) and
// notes "Saved " and the path (ReportStatus); on a scene CanWriteScene refuses (checked
// before anything is written) or any error reports "Can't save the scene!" with the reason as
// its detail (the system's message for a file that cannot be written) and leaves an existing
// file as it was. Returns true on success.
bool SavePvn(const char* path);

// The text SavePvn writes for the current scene.
std::string ScenePvnText();

// ScenePvnText in parts, for writing it from copies of the shapes: the part before the shape
// blocks (with `comment`, unless empty or holding a line feed, as a comment line after the
// header), the shapes in the order their blocks come with their paths, and one shape's block.
std::string ScenePvnHead(const std::string& comment);
void ListShapeBlocks(int node, std::vector<std::pair<int, std::string>>& blocks);
void AppendShapeBlockText(std::string& out, const Shape& shape, const std::string& path);

// Appends the folder lines below tree entry `node`, `depth` slashes for its children.
void FolderSave(std::string& out, int node, int depth);

// Appends the shape blocks below tree entry `node`, in depth-first tree order.
void ShapeSave(std::string& out, int node);

// Empties the undo history and the scene and ends with the rebuild of the (empty) scene, a new
// scene without a file (MarkSceneSaved("")); never refuses (returns false).
bool NewPvn();
