// The ".pvn" scene file: tokenizer, reader and writer.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "scene/records.h"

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

// Replaces the scene (shapes, tree, undo history) with the file's contents. A file that
// cannot be opened or read completely and consistently reports "Can't open the scene!" and
// leaves the scene, the tree and the undo history as they were. Returns true on success.
bool OpenPvn(const char* path);

// Reads a scene from memory the same way; `OpenPvn` after the file has been read.
bool OpenPvnFromMemory(std::string_view text);

// A folder line of a scene file.
struct PvnFolder {
    int depth = 0;          // number of leading slashes
    std::string name;
    std::string path;       // "/a/b"; empty for a line that has no parent and is ignored
    int parentline = -1;    // the folder line it is filed under
};

// A shape block: the shape's points, sharp points and sides (owners set, nothing derived yet)
// and the path after "Name:".
struct PvnShape {
    std::unique_ptr<Shape> shape;
    std::string path;
};

struct PvnScene {
    std::vector<PvnFolder> folders;
    std::vector<PvnShape> shapes;
    bool keywordsdiffered = false;   // some keyword was not the expected one (values taken by position)
};

// The reading proper: tokens, numbers and records, checked for completeness and consistency.
// Returns false for a file that cannot be read whole; reports nothing and touches no scene.
bool ParsePvn(std::string_view text, PvnScene& scene);

// Triangles, stripes, normals and edges of every parsed shape.
void CompletePvnShapes(PvnScene& scene);

// Replaces the scene, tree and undo history with the parsed (and completed) scene.
void InstallPvnScene(PvnScene& scene);

// Writes the scene to the file through a temporary file in the same folder that is synced
// and renamed over the target; on any error reports "Can't save the scene!" and leaves an
// existing file as it was. Returns true on success.
bool SavePvn(const char* path);

// The text SavePvn writes for the current scene.
std::string ScenePvnText();

// Appends the folder lines below tree entry `node`, `depth` slashes for its children.
void FolderSave(std::string& out, int node, int depth);

// Appends the shape blocks below tree entry `node`, in depth-first tree order.
void ShapeSave(std::string& out, int node);

// Empties the undo history and the scene; never refuses (returns false).
bool NewPvn();
