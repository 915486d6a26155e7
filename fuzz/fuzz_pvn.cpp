// libFuzzer target for the scene reader and writer: any bytes as a ".pvn" file, read from
// memory; what the reader accepts must be written and read back as it was read.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "../tests/support/pvn_roundtrip.h"
#include "app/reset.h"
#include "scene/report.h"

namespace {
void IgnoreError(const char*, const char*) {}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SetErrorReporter(IgnoreError);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Every input starts from an empty scene, so that a finding replays from its file alone.
    ResetCoreGlobals();
    const std::string fault = pvnroundtrip::Fault(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!fault.empty()) {
        std::fprintf(stderr, "read(write(read(x))) differs from read(x):\n%s\n", fault.c_str());
        std::abort();
    }
    return 0;
}
