// The programs' heap (src/app/bigpages.cpp): freed memory is kept for reuse while a scene is
// open, and a closed scene's memory goes back to the system but for what is kept.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/reset.h"
#include "generate.h"
#include "scene/pvn.h"
#include "scene/scene.h"
#include "scene/tree.h"
#include "support/builders.h"
#include "support/memory.h"

namespace {

constexpr double MB = 1 << 20;

// A torus of 400,000 triangles holds some 600 MB; once it is closed the process holds at most
// the 64 MB the heap keeps for reuse beyond what it held before (with 64 MB to spare for the
// tables and the text around it), where keeping everything would leave the whole scene.
TEST(ProgramsHeap, AClosedLargeScenesMemoryGoesBackButForWhatIsKept) {
    if (!scenereleased) GTEST_SKIP() << "the standard allocator stands in (a sanitizer build)";
    ResetCoreGlobals();
    AddShape(MakeCube());
    AddTreeIter(0, TREE_SHAPE, "cube");
    const std::string other = ScenePvnText();
    struct Case {
        const char* name;
        std::function<void()> close;
    };
    const Case cases[] = {
        {"New", [] { NewPvn(); }},
        {"deleting the shape", [] { DeleteShapesByIndex({0}); }},
        {"opening another scene", [&other] { ASSERT_TRUE(OpenPvnFromMemory(other)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetCoreGlobals();
        const double before = ResidentBytes(), heapbefore = static_cast<double>(HeapInUse());
        AddShape(MakeTorusOfTriangles(400000));
        AddTreeIter(0, TREE_SHAPE, "torus");
        // The memory kept from the case before is used again first: the heap shows the size.
        ASSERT_GT(static_cast<double>(HeapInUse()) - heapbefore, 400 * MB) << "the torus is smaller than the kept memory";
        c.close();
        EXPECT_LT(ResidentBytes() - before, (64 + 64) * MB);
    }
    ResetCoreGlobals();
}

}  // namespace
