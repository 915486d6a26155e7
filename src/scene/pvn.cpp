// Stub: replaced by the real reader and writer.
#include "scene/pvn.h"
int ReadToken(TokenReader&, std::string_view&) { return TOKEN_END; }
bool OpenPvn(const char*) { return false; }
bool OpenPvnFromMemory(std::string_view) { return false; }
bool SavePvn(const char*) { return false; }
std::string ScenePvnText() { return {}; }
void FolderSave(std::string&, int, int) {}
void ShapeSave(std::string&, int) {}
bool NewPvn() { return false; }
