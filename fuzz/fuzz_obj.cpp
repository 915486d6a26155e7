// libFuzzer target for the OBJ import: any bytes as an ".obj" file, read from memory in the
// import's three stages; what the reader accepts must keep every promise of its contract, be
// a scene of complete shapes, and be written and read back by the scene file as it was.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "../tests/support/obj_checks.h"
#include "app/reset.h"
#include "scene/report.h"

namespace {
void IgnoreError(const char*, const char*) {}
void IgnoreNote(const char*) {}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SetErrorReporter(IgnoreError);
    SetStatusReporter(IgnoreNote);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Every input starts from an empty scene, so that a finding replays from its file alone.
    ResetCoreGlobals();
    const std::string fault = objchecks::ImportFault(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!fault.empty()) {
        std::fprintf(stderr, "the import broke a promise:\n%s\n", fault.c_str());
        std::abort();
    }
    return 0;
}
