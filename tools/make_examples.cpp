// Writes the example scenes into examples/ with the scene writer itself. Run from the
// repository root: build/make_examples
#include <cstdio>
#include <string>

#include "scene/pvn.h"
#include "scene/scene.h"
#include "scene/tree.h"
#include "support/examples.h"

int main() {
    for (const ExampleScene& example : examplescenes) {
        ResetScene();
        ResetTree();
        example.build();
        const std::string path = std::string("examples/") + example.file;
        if (!SavePvn(path.c_str())) return 1;
        std::printf("%s\n", path.c_str());
    }
    return 0;
}
