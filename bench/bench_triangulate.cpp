// Benchmark of cutting sides into triangles: the fast ear search against the plain scan, on
// convex, star-shaped, spiral, comb and zig-zag sides; the side normal's exact sum against the
// plain loop, and its linear sum on sides above the exact limit; and the whole triangulation of
// the 1M-triangle torus's quads against the plain clipping of each quad.
//
// The plain versions are the ones the tests hold the fast code to (tests/support/polygons.h).
// Sizes where the plain scan would take minutes are run with the fast search only.
//
// Run `bench_triangulate --write-sides DIR` to write comb-100k.pvn and zigzag-100k.pvn (one
// shape of one side each, in the plane z = 0) into DIR instead of benchmarking, for timing
// `tolvane-cli info` on them.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "generate.h"
#include "geometry/shapeedit.h"
#include "geometry/triangulate.h"
#include "geometry/vector.h"
#include "support/polygons.h"

namespace {

enum PolygonKind { CONVEX, STAR_SHAPED, SPIRAL, COMB, ZIGZAG };

std::vector<Vec2> MakePolygon(int kind, int n) {
    switch (kind) {
        case CONVEX: return plain::Circle(n, 10);
        case STAR_SHAPED: return plain::StarShaped(n, 1);
        case SPIRAL: return plain::Spiral(n / 16, 8);
        case COMB: return plain::Comb(n / 4);
        default: return plain::ZigZag(n / 2 - 1);
    }
}

const char* KindName(int kind) {
    static const char* names[] = {"convex", "star-shaped", "spiral", "comb", "zig-zag"};
    return names[kind];
}

// Arguments: kind, corners, plain (0 or 1).
void BM_Ears(benchmark::State& state) {
    const int kind = static_cast<int>(state.range(0));
    const std::vector<Vec2> polygon = MakePolygon(kind, static_cast<int>(state.range(1)));
    const bool plainscan = state.range(2) != 0;
    for (auto _ : state) {
        std::vector<std::array<int, 3>> ears =
            plainscan ? plain::PlainEars(polygon) : GetEarsOfPolygon(polygon, EAR_SEARCH_AUTO);
        benchmark::DoNotOptimize(ears.data());
    }
    state.SetLabel(std::string(KindName(kind)) + " " + std::to_string(polygon.size()) +
                   (plainscan ? ", plain scan" : ", heap, grid and tree"));
}
BENCHMARK(BM_Ears)
    ->Unit(benchmark::kMillisecond)
    ->Args({CONVEX, 1000, 1})->Args({CONVEX, 1000, 0})
    ->Args({STAR_SHAPED, 1000, 1})->Args({STAR_SHAPED, 1000, 0})
    ->Args({SPIRAL, 1000, 1})->Args({SPIRAL, 1000, 0})
    ->Args({COMB, 1000, 1})->Args({COMB, 1000, 0})
    ->Args({ZIGZAG, 1000, 1})->Args({ZIGZAG, 1000, 0})
    ->Args({CONVEX, 8000, 1})->Args({CONVEX, 8000, 0})
    ->Args({STAR_SHAPED, 8000, 1})->Args({STAR_SHAPED, 8000, 0})
    ->Args({SPIRAL, 8000, 1})->Args({SPIRAL, 8000, 0})
    ->Args({COMB, 8000, 1})->Args({COMB, 8000, 0})
    ->Args({ZIGZAG, 8000, 1})->Args({ZIGZAG, 8000, 0})
    ->Args({CONVEX, 100000, 0})->Args({STAR_SHAPED, 100000, 0})
    ->Args({SPIRAL, 100000, 0})->Args({COMB, 100000, 0})->Args({ZIGZAG, 100000, 0});

// Writes DIR/NAME.pvn: a scene of one shape, "NAME", of one side over the polygon in z = 0.
bool WriteSideScene(const std::string& folder, const std::string& name, const std::vector<Vec2>& polygon) {
    ResetScene();
    ResetTree();
    auto shape = std::make_unique<Shape>();
    Side side;
    for (const Vec2& p : polygon) {
        side.points.push_back(static_cast<int>(shape->points.size()));
        shape->points.push_back({p.x, p.y, 0});
    }
    shape->sides.push_back(side);
    SetOwners(*shape);
    DeriveShape(*shape, CHANGE_TOPOLOGY);
    AddShape(std::move(shape));
    AddTreeIter(0, TREE_SHAPE, name.c_str());
    const std::string path = folder + "/" + name + ".pvn";
    if (!SavePvn(path.c_str())) return false;
    std::printf("%s\n", path.c_str());
    return true;
}

std::unique_ptr<Shape> MakeCircleSide(int n) {
    std::vector<Vec3> points;
    std::vector<int> corners;
    for (const Vec2& p : plain::Circle(n, 10)) {
        corners.push_back(static_cast<int>(points.size()));
        points.push_back({p.x, 0.8f * p.y, 0.6f * p.y + 1});
    }
    auto shape = std::make_unique<Shape>();
    shape->points = points;
    Side side;
    side.points = corners;
    side.owner = shape.get();
    shape->sides.push_back(side);
    return shape;
}

// Arguments: corners, plain (0 or 1).
void BM_SideNormal(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const bool plainsum = state.range(1) != 0;
    auto shape = MakeCircleSide(n);
    for (auto _ : state) {
        Vec3 normal = plainsum ? plain::PlainWeightedNormal(shape->sides[0]) : GetNormalOfSide(shape->sides[0]);
        benchmark::DoNotOptimize(normal);
    }
    state.SetLabel(std::to_string(n) + (plainsum ? ", plain loop" : n <= kExactNormalCorners ? ", exact in lanes" : ", linear"));
}
BENCHMARK(BM_SideNormal)
    ->Unit(benchmark::kMillisecond)
    ->Args({1000, 1})->Args({1000, 0})
    ->Args({8000, 1})->Args({8000, 0})
    ->Args({kExactNormalCorners, 1})->Args({kExactNormalCorners, 0})
    ->Args({100000, 0});

// The plain clipping of every side of a shape, with the plane points taken one by one.
void PlainTrianglesOfShape(Shape& shape) {
    int start = 0;
    for (Side& side : shape.sides) {
        const Plane plane = GetPlaneOfSide(side);
        std::vector<Vec2> frame;
        for (int index : side.points) frame.push_back(GetPlanePoint(plane, shape.points[index]));
        const std::vector<std::array<int, 3>> ears = plain::PlainEars(frame);
        for (size_t k = 0; k < ears.size(); k++) {
            Triangle& t = shape.triangles[start + k];
            for (int c = 0; c < 3; c++) t.points[c] = side.points[ears[k][c]];
        }
        start += static_cast<int>(ears.size());
    }
}

// Arguments: plain (0 or 1).
void BM_TorusQuads(benchmark::State& state) {
    const bool plainscan = state.range(0) != 0;
    auto torus = MakeTorusOfTriangles(1000000);
    for (auto _ : state) {
        if (plainscan)
            PlainTrianglesOfShape(*torus);
        else
            SetTrianglesOfShape(*torus);
        benchmark::DoNotOptimize(torus->triangles.data());
    }
    state.SetLabel(std::to_string(torus->sidenumber()) + " quads" + (plainscan ? ", plain" : ", SetTrianglesOfShape"));
}
BENCHMARK(BM_TorusQuads)->Unit(benchmark::kMillisecond)->Arg(1)->Arg(0);

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--write-sides") == 0)
        return WriteSideScene(argv[2], "comb-100k", MakePolygon(COMB, 100000)) &&
                       WriteSideScene(argv[2], "zigzag-100k", MakePolygon(ZIGZAG, 100000))
                   ? 0
                   : 1;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
