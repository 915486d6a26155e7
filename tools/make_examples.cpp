// Writes the example scenes into examples/ with the scene writer itself. Run from the
// repository root: build/make_examples
#include <cstdio>
#include <string>

#include "app/reset.h"
#include "scene/pvn.h"
#include "support/examples.h"

int main() {
    for (const ExampleScene& example : examplescenes) {
        ResetCoreGlobals();
        const std::string text = ExampleText(example);
        const std::string path = std::string("examples/") + example.file;
        for (const std::string& failure : GestureFailures()) std::fprintf(stderr, "%s: %s\n", path.c_str(), failure.c_str());
        // The scene is the one read back from the text: it writes that text.
        if (text.empty() || !SavePvn(path.c_str())) return 1;
        std::printf("%s\n", path.c_str());
    }
    return 0;
}
