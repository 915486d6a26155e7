// libFuzzer target for the scene reader: any bytes as a ".pvn" file, read from memory.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "scene/pvn.h"
#include "scene/report.h"
#include "scene/scene.h"
#include "scene/tree.h"
#include "scene/undo.h"

namespace {
void IgnoreError(const char*) {}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SetErrorReporter(IgnoreError);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Every input starts from an empty scene, so that a finding replays from its file alone.
    DelPuffer();
    ResetScene();
    ResetTree();
    OpenPvnFromMemory(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
