// RoundShape beside OpenSubdiv's Loop refinement doing the same whole job on the same tori:
// from the triangles to a fresh refined mesh with its edge tables, positions and normals.
//
// Per call, each size once smooth and once with sharp points, in pairs, so that both sides of
// a pair run back to back under the same machine load:
// - BM_RoundShapeJob: RoundShape(shape), the fresh rounded shape with its points, 9T triangles,
//   stripes, sharp points, sides, triangle and corner normals and edge table, on one thread
//   (SetGeometryThreads(1)), as the refiner below runs; BM_RoundShapeJobThreads the same on
//   the kernel's starting thread count (counter threads).
// - BM_OsdLoopJob: TopologyRefinerFactory<TopologyDescriptor>::Create from the triangles (Loop
//   scheme), RefineUniform of one level with the full topology in the last level (its edge
//   tables), PrimvarRefiner::Interpolate of the positions into a fresh array, then the face
//   normals and smooth vertex normals of the 4T refined faces into fresh arrays. The counters
//   create_ms, refine_ms, interpolate_ms and normals_ms split its time by step.
// Releasing the previous result is not timed on either side.
//
// Where a big array's pages come from decides a good part of each figure, and glibc's malloc
// moves its mmap threshold as blocks are freed and reuses whatever free heap it has, so a
// job's time would depend on what ran before it. The program pins the allocator first:
// --memory=fresh (the default) maps every block over 128 KiB anew and, after each release,
// hands all free heap pages back (malloc_trim, not timed), so every call writes into new
// pages as a first load does; --memory=reused keeps everything in the heap and never gives it
// back, so every call after the first writes into pages already touched. The pages are 4 KB
// ones unless the environment asks glibc for transparent huge pages on its blocks
// (GLIBC_TUNABLES=glibc.malloc.hugetlb=1), which is near what the programs' own operator new
// does for blocks of 4 MB or more (src/app/bigpages.cpp, not linked here).
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "generate.h"
#include "geometry/round.h"
#include "geometry/threads.h"

#ifdef TOLVANE_HAVE_OPENSUBDIV
#include <opensubdiv/far/primvarRefiner.h>
#include <opensubdiv/far/topologyDescriptor.h>
#include <opensubdiv/far/topologyRefinerFactory.h>
#endif

namespace {

const int sizes[] = {10000, 100000, 1000000};
const TorusSharpness sharpnesses[] = {TORUS_SMOOTH, TORUS_SHARP};

// Built once per size and sharpness and kept for the whole run (the 1M torus takes seconds).
const Shape& TorusOf(int triangles, TorusSharpness sharpness) {
    static std::unique_ptr<Shape> made[std::size(sizes)][std::size(sharpnesses)];
    size_t i = 0;
    while (sizes[i] != triangles) i++;
    std::unique_ptr<Shape>& shape = made[i][sharpness];
    if (!shape) shape = MakeTorusOfTriangles(triangles, sharpness);
    return *shape;
}

// Mean seconds per `count` items, printed with an SI prefix ("80n" = 80 ns).
benchmark::Counter SecondsPer(double count) {
    return benchmark::Counter(count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

bool freshpages = true;   // --memory=fresh

long MinorFaults() {
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Times `make` once per iteration and returns the last result. Each result lives until the next
// call has made its own, and releasing it is not timed. The counter page_faults is the mean
// number of pages touched for the first time per call, releases included.
template <typename Make>
auto TimeCalls(benchmark::State& state, Make make) {
    decltype(make()) result;
    const long faults = MinorFaults();
    for (auto _ : state) {
        state.PauseTiming();
        result.reset();
        if (freshpages) malloc_trim(0);
        state.ResumeTiming();
        result = make();
        benchmark::DoNotOptimize(result.get());
    }
    state.counters["page_faults"] =
        benchmark::Counter(static_cast<double>(MinorFaults() - faults), benchmark::Counter::kAvgIterations);
    return result;
}

// Bytes the allocator has handed out and not had back, in the heap and in mapped blocks.
double BytesInUse() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks) + static_cast<double>(info.hblkhd);
}

// Releases the result and counts the megabytes it held.
template <typename Result>
void CountAndRelease(benchmark::State& state, std::unique_ptr<Result>& result) {
    const double held = BytesInUse();
    result.reset();
    state.counters["result_MB"] = (held - BytesInUse()) / 1e6;
}

// [SECTION] Ours

void BM_RoundShapeJob(benchmark::State& state, int triangles, TorusSharpness sharpness, int threads) {
    SetGeometryThreads(threads);
    const Shape& shape = TorusOf(triangles, sharpness);
    if (shape.edgenumber() * 2 != shape.trianglenumber() * 3) {
        state.SkipWithError("the generated torus is not closed");
        return;
    }
    std::unique_ptr<Shape> round = TimeCalls(state, [&] { return RoundShape(shape); });
    // A closed torus stays closed: 9T triangles, 3 * 9T / 2 edges, P + T + 2E points.
    const int points = shape.pointnumber() + shape.trianglenumber() + 2 * shape.edgenumber();
    if (round->trianglenumber() != 9 * triangles || 2 * round->edgenumber() != 27 * triangles ||
        round->pointnumber() != points)
        state.SkipWithError("the rounded torus is not a closed shape of 9T triangles");
    state.counters["sharp_points"] = shape.vertexnumber();
    state.counters["threads"] = GeometryThreads();
    CountAndRelease(state, round);
    state.counters["out_triangles"] = 9.0 * triangles;
    state.counters["per_out_triangle"] = SecondsPer(9.0 * triangles);
}

// [SECTION] OpenSubdiv

#ifdef TOLVANE_HAVE_OPENSUBDIV
namespace Far = OpenSubdiv::Far;
namespace Sdc = OpenSubdiv::Sdc;

// A position that the primvar refiner can clear and add weighted positions to.
struct OsdPoint : Vec3 {
    void Clear(void* = nullptr) { x = y = z = 0; }
    void AddWithWeight(const OsdPoint& p, float w) {
        for (int i = 0; i < 3; i++) (*this)[i] += w * p[i];
    }
};

// The shape's triangles, positions and sharp points as OpenSubdiv's input; the arrays are
// what the descriptor points into. Sharp points become what they steer in the rounding: every
// stripe segment between two sharp points an infinitely sharp crease edge, and every sharp
// point on other than exactly two such segments an infinitely sharp corner (a fixed point;
// one with exactly two is a crease point, which the crease edges already make of it).
struct OsdInput {
    std::vector<int> counts;
    std::vector<Far::Index> corners;
    std::vector<Far::Index> creases;        // vertex pairs
    std::vector<float> creaseweights;
    std::vector<Far::Index> fixed;          // corner vertices
    std::vector<float> fixedweights;
    std::vector<OsdPoint> points;
    Far::TopologyDescriptor descriptor;

    explicit OsdInput(const Shape& shape) {
        const size_t trianglenumber = shape.triangles.size();
        counts.assign(trianglenumber, 3);
        corners.resize(3 * trianglenumber);
        for (size_t t = 0; t < trianglenumber; t++)
            for (int k = 0; k < 3; k++) corners[3 * t + k] = shape.triangles[t].points[k];
        points.resize(shape.points.size());
        for (size_t p = 0; p < points.size(); p++) static_cast<Vec3&>(points[p]) = shape.points[p];

        std::vector<bool> sharp(shape.points.size(), false);
        for (int p : shape.vertexes) sharp[p] = true;
        std::vector<int> sharpsegments(shape.points.size(), 0);
        for (const Stripe& stripe : shape.stripes)
            for (size_t j = 0; j + 1 < stripe.points.size(); j++) {
                const int a = stripe.points[j], b = stripe.points[j + 1];
                if (!sharp[a] || !sharp[b]) continue;
                creases.push_back(a);
                creases.push_back(b);
                sharpsegments[a]++;
                sharpsegments[b]++;
            }
        creaseweights.assign(creases.size() / 2, Sdc::Crease::SHARPNESS_INFINITE);
        for (int p : shape.vertexes)
            if (sharpsegments[p] != 2) fixed.push_back(p);
        fixedweights.assign(fixed.size(), Sdc::Crease::SHARPNESS_INFINITE);

        descriptor.numVertices = shape.pointnumber();
        descriptor.numFaces = shape.trianglenumber();
        descriptor.numVertsPerFace = counts.data();
        descriptor.vertIndicesPerFace = corners.data();
        descriptor.numCreases = static_cast<int>(creaseweights.size());
        descriptor.creaseVertexIndexPairs = creases.data();
        descriptor.creaseWeights = creaseweights.data();
        descriptor.numCorners = static_cast<int>(fixed.size());
        descriptor.cornerVertexIndices = fixed.data();
        descriptor.cornerWeights = fixedweights.data();
    }
};

// One refined mesh: the refiner (both levels' topology), the refined positions and the
// normals of its faces and vertices.
struct OsdResult {
    std::unique_ptr<Far::TopologyRefiner> refiner;
    std::vector<OsdPoint> points;
    std::vector<Vec3> facenormals;
    std::vector<Vec3> vertexnormals;
};

std::unique_ptr<Far::TopologyRefiner> OsdCreate(const OsdInput& input) {
    using Factory = Far::TopologyRefinerFactory<Far::TopologyDescriptor>;
    return std::unique_ptr<Far::TopologyRefiner>(
        Factory::Create(input.descriptor, Factory::Options(Sdc::SCHEME_LOOP, Sdc::Options())));
}

void OsdRefine(Far::TopologyRefiner& refiner) {
    Far::TopologyRefiner::UniformOptions options(1);
    options.fullTopologyInLastLevel = true;
    refiner.RefineUniform(options);
}

void OsdInterpolate(const Far::TopologyRefiner& refiner, const OsdInput& input, std::vector<OsdPoint>& points) {
    points.resize(refiner.GetLevel(1).GetNumVertices());
    OsdPoint* destination = points.data();
    Far::PrimvarRefiner(refiner).Interpolate(1, input.points.data(), destination);
}

// The rules of SetNormalsOfShape for smooth points: a face normal is the normalised
// (B - A) x (C - A), (1, 0, 0) where that is not a number; a vertex normal is the normalised
// sum of the normals of the faces around it, (1, 1, 1) where that is not a number. The sums
// are gathered face by face.
Vec3 Normalised(const Vec3& v) {
    const float length = static_cast<float>(std::sqrt(static_cast<double>(v.x * v.x + v.y * v.y + v.z * v.z)));
    return {v.x / length, v.y / length, v.z / length};
}

bool HasNan(const Vec3& v) { return std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z); }

void OsdNormals(const Far::TopologyRefiner& refiner, OsdResult& result) {
    const Far::TopologyLevel& level = refiner.GetLevel(1);
    const int faces = level.GetNumFaces();
    result.facenormals.resize(faces);
    result.vertexnormals.resize(level.GetNumVertices());
    const OsdPoint* points = result.points.data();
    for (int f = 0; f < faces; f++) {
        const Far::ConstIndexArray corners = level.GetFaceVertices(f);
        const OsdPoint& a = points[corners[0]];
        const OsdPoint& b = points[corners[1]];
        const OsdPoint& c = points[corners[2]];
        const float ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
        const float vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
        Vec3 normal = Normalised({uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx});
        if (HasNan(normal)) normal = {1, 0, 0};
        result.facenormals[f] = normal;
        for (int k = 0; k < 3; k++) {
            Vec3& sum = result.vertexnormals[corners[k]];
            sum.x += normal.x;
            sum.y += normal.y;
            sum.z += normal.z;
        }
    }
    for (Vec3& normal : result.vertexnormals) {
        normal = Normalised(normal);
        if (HasNan(normal)) normal = {1, 1, 1};
    }
}

double Seconds(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

// False, with a message, unless the base level took every crease and corner of the input.
bool TookSharpness(const Far::TopologyRefiner& refiner, const OsdInput& input, std::string& message) {
    const Far::TopologyLevel& base = refiner.GetLevel(0);
    int edges = 0, vertices = 0;
    for (int e = 0; e < base.GetNumEdges(); e++) edges += base.IsEdgeInfSharp(e);
    for (int v = 0; v < base.GetNumVertices(); v++) vertices += base.IsVertexInfSharp(v);
    if (edges == input.descriptor.numCreases && vertices == input.descriptor.numCorners) return true;
    message = "the refiner has " + std::to_string(edges) + " sharp edges and " + std::to_string(vertices) +
              " sharp vertices, not " + std::to_string(input.descriptor.numCreases) + " and " +
              std::to_string(input.descriptor.numCorners);
    return false;
}

void BM_OsdLoopJob(benchmark::State& state, int triangles, TorusSharpness sharpness) {
    const Shape& shape = TorusOf(triangles, sharpness);
    const OsdInput input(shape);
    std::string message;
    if (!TookSharpness(*OsdCreate(input), input, message)) {
        state.SkipWithError(message.c_str());
        return;
    }
    double create = 0, refine = 0, interpolate = 0, normals = 0;
    std::unique_ptr<OsdResult> result = TimeCalls(state, [&] {
        const auto t0 = std::chrono::steady_clock::now();
        auto made = std::make_unique<OsdResult>();
        made->refiner = OsdCreate(input);
        const auto t1 = std::chrono::steady_clock::now();
        OsdRefine(*made->refiner);
        const auto t2 = std::chrono::steady_clock::now();
        OsdInterpolate(*made->refiner, input, made->points);
        const auto t3 = std::chrono::steady_clock::now();
        OsdNormals(*made->refiner, *made);
        const auto t4 = std::chrono::steady_clock::now();
        create += Seconds(t0, t1);
        refine += Seconds(t1, t2);
        interpolate += Seconds(t2, t3);
        normals += Seconds(t3, t4);
        return made;
    });
    // One Loop level of a closed triangle mesh: 4T faces, P + E vertices, 2E + 3T edges.
    const Far::TopologyLevel& level = result->refiner->GetLevel(1);
    if (level.GetNumFaces() != 4 * triangles ||
        level.GetNumVertices() != shape.pointnumber() + shape.edgenumber() ||
        level.GetNumEdges() != 2 * shape.edgenumber() + 3 * triangles || level.GetVertexEdges(0).size() == 0 ||
        level.GetEdgeFaces(0).size() != 2)
        state.SkipWithError("the refined torus is not a closed mesh of 4T faces with its edges");
    const auto average = benchmark::Counter::kAvgIterations;
    state.counters["create_ms"] = benchmark::Counter(create * 1e3, average);
    state.counters["refine_ms"] = benchmark::Counter(refine * 1e3, average);
    state.counters["interpolate_ms"] = benchmark::Counter(interpolate * 1e3, average);
    state.counters["normals_ms"] = benchmark::Counter(normals * 1e3, average);
    state.counters["creases"] = input.descriptor.numCreases;
    state.counters["corners"] = input.descriptor.numCorners;
    CountAndRelease(state, result);
    state.counters["out_triangles"] = 4.0 * triangles;
    state.counters["per_out_triangle"] = SecondsPer(4.0 * triangles);
}
#endif

// [SECTION] Entry

void RegisterPairs() {
    for (int triangles : sizes)
        for (TorusSharpness sharpness : sharpnesses) {
            char suffix[32];
            std::snprintf(suffix, sizeof suffix, "/%d/%s", triangles, sharpness == TORUS_SHARP ? "sharp" : "smooth");
            // At least two calls of the 1M jobs (about a second each).
            benchmark::RegisterBenchmark((std::string("BM_RoundShapeJob") + suffix).c_str(), BM_RoundShapeJob, triangles, sharpness, 1)
                ->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
            benchmark::RegisterBenchmark((std::string("BM_RoundShapeJobThreads") + suffix).c_str(), BM_RoundShapeJob, triangles,
                                         sharpness, 0)
                ->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
#ifdef TOLVANE_HAVE_OPENSUBDIV
            benchmark::RegisterBenchmark((std::string("BM_OsdLoopJob") + suffix).c_str(), BM_OsdLoopJob, triangles, sharpness)
                ->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
#endif
        }
}

}  // namespace

int main(int argc, char** argv) {
    const char* memory = "fresh";
    if (argc > 1 && std::strncmp(argv[1], "--memory=", 9) == 0) {
        memory = argv[1] + 9;
        argv[1] = argv[0];
        argc--;
        argv++;
    }
    if (std::strcmp(memory, "fresh") == 0) {
        mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    } else if (std::strcmp(memory, "reused") == 0) {
        freshpages = false;
        mallopt(M_MMAP_MAX, 0);
        mallopt(M_TRIM_THRESHOLD, -1);
    } else {
        std::fprintf(stderr, "--memory=fresh or --memory=reused\n");
        return 1;
    }
    benchmark::AddCustomContext("memory", memory);
    RegisterPairs();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
