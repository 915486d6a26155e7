// The stripes of a shape.
#include "geometry/triangulate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "../../bench/generate.h"
#include "geometry/vector.h"
#include "scene/scene.h"
#include "scene/tree.h"
#include "support/builders.h"
#include "support/examples.h"

namespace {

using Corners = std::array<int, 3>;

std::vector<std::vector<int>> StripesOf(const Shape& shape) {
    std::vector<std::vector<int>> result;
    for (const Stripe& s : shape.stripes) result.push_back(s.points);
    return result;
}

// The stripe scan written out plainly, with a linear search for known chains.
std::vector<std::vector<int>> ReferenceStripes(const Shape& shape) {
    std::vector<std::vector<int>> stripes;
    if (shape.sidenumber() == 1) {
        std::vector<int> loop = shape.sides[0].points;
        if (!loop.empty()) loop.push_back(loop[0]);
        if (!loop.empty()) stripes.push_back(loop);
        return stripes;
    }
    std::map<int, int> count;
    for (const Side& side : shape.sides)
        for (int p : side.points) count[p]++;
    auto junction = [&](int p) { return p >= 0 && p < shape.pointnumber() && count[p] >= 3; };
    for (const Side& side : shape.sides) {
        const std::vector<int>& p = side.points;
        const int n = side.pointnumber();
        int anchor = -1;
        for (int c = 0; c < n && anchor < 0; c++)
            if (junction(p[c])) anchor = c;
        if (anchor < 0) continue;
        int j = anchor;
        while (true) {
            int next = (j + 1) % n;
            while (!junction(p[next])) next = (next + 1) % n;
            bool known = false;
            for (const auto& s : stripes)
                known = known || (s.front() == p[j] && s[1] == p[(j + 1) % n] && s.back() == p[next]) ||
                        (s.front() == p[next] && s[1] == p[(next + n - 1) % n] && s.back() == p[j]);
            if (!known) {
                std::vector<int> chain;
                for (int c = j;; c = (c + 1) % n) {
                    chain.push_back(p[c]);
                    if (c == next && chain.size() > 1) break;
                }
                stripes.push_back(chain);
            }
            if (p[next] == p[anchor]) break;
            j = next;
        }
    }
    return stripes;
}

TEST(SetStripesOfShape, CubeAndOneSide) {
    auto cube = MakeRawShape(CubePoints(), CubeSides());
    SetStripesOfShape(*cube);
    ASSERT_EQ(cube->stripenumber(), 12);
    std::set<std::pair<int, int>> edges;
    for (const Stripe& s : cube->stripes) {
        ASSERT_EQ(s.pointnumber(), 2);
        const int a = s.points[0], b = s.points[1];
        EXPECT_EQ(std::popcount(static_cast<unsigned>(a ^ b)), 1) << a << "-" << b << " is no cube edge";
        edges.insert({std::min(a, b), std::max(a, b)});
    }
    EXPECT_EQ(edges.size(), 12u);
    EXPECT_EQ(StripesOf(*cube), ReferenceStripes(*cube));

    auto pentagon = MakeRawShape({{0, 0, 0}, {2, 0, 0}, {3, 1, 0}, {1, 2, 0}, {-1, 1, 0}}, {{0, 1, 2, 3, 4}});
    SetStripesOfShape(*pentagon);
    EXPECT_EQ(StripesOf(*pentagon), (std::vector<std::vector<int>>{{0, 1, 2, 3, 4, 0}}));
}

TEST(SetStripesOfShape, MatchesThePlainScan) {
    // want: the number of stripes where it is worth stating; a closed surface has half as
    // many as there are corners at junction points.
    struct Case { const char* name; std::unique_ptr<Shape> shape; bool closed; int want; };
    std::vector<Case> cases;
    cases.push_back({"split cube", MakeSplitCube(), true, 18});
    cases.push_back({"prism", MakePrism(), true, 9});
    cases.push_back({"strip cube", MakeStripCube(4), true, -1});
    cases.push_back({"open box", MakeRawShape(CubePoints(), {{0, 2, 3, 1}, {1, 3, 7, 5}, {0, 4, 6, 2}, {2, 6, 7, 3}, {0, 1, 5, 4}}), false, 8});
    // No junction anywhere: two squares back to back.
    cases.push_back({"pillow", MakeRawShape(CubePoints(), {{0, 1, 3, 2}, {0, 2, 3, 1}}), false, 0});
    // A disc of 40 triangles: only the centre is a junction, so each triangle gives a loop
    // from the centre round to it, about twice as many as a closed surface with these corners
    // would have. The last loop (0, 40, 1, 0) has the first, second and last points of the
    // first loop (0, 1, 2, 0) run backwards, so it counts as known.
    std::vector<Vec3> fan = {{0, 0, 0}};
    std::vector<std::vector<int>> fansides;
    for (int i = 0; i < 40; i++) {
        fan.push_back({std::cos(i * 0.157f), std::sin(i * 0.157f), 0});
        fansides.push_back({0, 1 + i, 1 + (i + 1) % 40});
    }
    cases.push_back({"fan", MakeRawShape(fan, fansides), false, 39});
    // A side passing its anchor point twice: the scan of that side ends at the second visit.
    cases.push_back({"figure eight", MakeRawShape(CubePoints(), {{0, 1, 2, 0, 3, 4}, {0, 2, 1}, {0, 4, 3}}), false, 2});
    // Broken input: sides of one and two corners, corners outside the points, an empty side.
    cases.push_back({"broken", MakeRawShape(CubePoints(), {{0}, {0, 1}, {0, 1, 99}, {}, {-4, 0, 1, 2}, {1, 0}}), false, -1});
    for (const Case& c : cases) {
        SetStripesOfShape(*c.shape);
        const auto got = StripesOf(*c.shape);
        EXPECT_EQ(got, ReferenceStripes(*c.shape)) << c.name;
        if (c.want >= 0) {
            EXPECT_EQ(c.shape->stripenumber(), c.want) << c.name;
        }
        if (c.closed) {
            int junctions = 0;
            std::map<int, int> count;
            for (const Side& side : c.shape->sides)
                for (int p : side.points) count[p]++;
            for (auto [p, n] : count)
                if (n >= 3) junctions += n;
            EXPECT_EQ(c.shape->stripenumber(), junctions / 2) << c.name;
        }
        for (const Stripe& s : c.shape->stripes) EXPECT_GE(s.pointnumber(), 2) << c.name;
    }
    // The chain through the inner point of the split face.
    const auto split = StripesOf(*cases[0].shape);
    EXPECT_NE(std::find(split.begin(), split.end(), std::vector<int>{10, 11, 12}), split.end());
}

// The stripe scan in its plain form, with an ordered set of the known chains, the reference
// for the open-addressed table of the real one.
void SetStripesBySet(Shape& shape) {
    shape.stripes.clear();
    if (shape.sidenumber() == 0) return;
    if (shape.sidenumber() == 1) {
        const Side& side = shape.sides[0];
        if (side.points.empty()) return;
        Stripe stripe;
        stripe.points = side.points;
        stripe.points.push_back(side.points[0]);
        shape.stripes.push_back(std::move(stripe));
        return;
    }
    std::vector<int> counts(shape.pointnumber(), 0);
    for (const Side& side : shape.sides)
        for (int point : side.points)
            if (point >= 0 && point < shape.pointnumber()) counts[point]++;
    auto junction = [&](int point) { return point >= 0 && point < shape.pointnumber() && counts[point] >= 3; };
    std::set<Corners> known;
    for (const Side& side : shape.sides) {
        const std::vector<int>& p = side.points;
        const int n = side.pointnumber();
        int first = 0;
        while (first < n && !junction(p[first])) first++;
        if (first == n) continue;
        const int anchor = p[first];
        int j = first;
        for (int pass = 0; pass < n; pass++) {
            int next = j;
            do next = (next + 1) % n;
            while (!junction(p[next]));
            const Corners forward{p[j], p[(j + 1) % n], p[next]};
            const Corners backward{p[next], p[(next + n - 1) % n], p[j]};
            if (!known.count(forward) && !known.count(backward)) {
                const int length = next > j ? next - j + 1 : next + n - j + 1;
                Stripe stripe;
                stripe.points.resize(length);
                for (int i = 0; i < length; i++) stripe.points[i] = p[(j + i) % n];
                        shape.stripes.push_back(std::move(stripe));
                known.insert(forward);
            }
            if (p[next] == anchor) break;
            j = next;
        }
    }
}

// Shapes whose points are shared by many sides, where the known chains of one point are many:
// pyramids whose tip has about as many corners as a flat bucket holds, fewer and more; a fan of
// quads whose chains pass through points of two corners; sides stacked on three points; a
// pyramid of 50,000 sides; and sides of random corners on a few points.
void AddSharedPointShapes(std::vector<std::pair<std::string, std::unique_ptr<Shape>>>& cases) {
    // Tip 0 over a ring 1..k; the base runs the other way round.
    const auto pyramid = [](int k) {
        std::vector<Vec3> points = {{0, 0, 1}};
        std::vector<std::vector<int>> sides;
        std::vector<int> base;
        for (int i = 0; i < k; i++) {
            points.push_back({std::cos(6.2831853f * i / k), std::sin(6.2831853f * i / k), 0});
            sides.push_back({0, 1 + i, 1 + (i + 1) % k});
            base.insert(base.begin(), 1 + i);
        }
        sides.push_back(base);
        return MakeRawShape(points, sides);
    };
    for (int k : {3, 15, 16, 17, 40, 50000}) cases.emplace_back("pyramid of " + std::to_string(k), pyramid(k));
    // Centre 0, ring corners 1 + 2i (three corners each) and between them 2 + 2i (two corners).
    {
        const int k = 30;
        std::vector<Vec3> points(1 + 2 * k);
        std::vector<std::vector<int>> sides;
        std::vector<int> base;
        for (int i = 0; i < k; i++) {
            sides.push_back({0, 1 + 2 * i, 2 + 2 * i, 1 + (2 * i + 2) % (2 * k)});
            base.insert(base.begin(), {1 + 2 * i, 2 + 2 * i});
        }
        sides.push_back(base);
        cases.emplace_back("fan of quads", MakeRawShape(points, sides));
    }
    // Two tips, one with a flat bucket and one hashed, sharing the ring.
    {
        std::vector<Vec3> points(2 + 17);
        std::vector<std::vector<int>> sides;
        for (int i = 0; i < 17; i++) {
            const int a = 2 + i, b = 2 + (i + 1) % 17;
            if (i < 16) sides.push_back({1, b, a});
            sides.push_back({0, a, b});
        }
        sides.push_back({1, 2, 18});
        cases.emplace_back("two tips", MakeRawShape(points, sides));
    }
    for (int n : {16, 17, 50000}) {
        std::vector<std::vector<int>> same(n, {0, 1, 2}), alternate, turning;
        for (int i = 0; i < n; i++) {
            alternate.push_back(i % 2 ? std::vector<int>{0, 2, 1} : std::vector<int>{0, 1, 2});
            turning.push_back({i % 3, (i + 1) % 3, (i + 2) % 3});
        }
        const std::vector<Vec3> three = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        cases.emplace_back(std::to_string(n) + " sides on three points", MakeRawShape(three, same));
        cases.emplace_back(std::to_string(n) + " sides on three points, every second turned", MakeRawShape(three, alternate));
        cases.emplace_back(std::to_string(n) + " sides on three points, each started further on", MakeRawShape(three, turning));
    }
    std::mt19937 random(7);
    for (int points : {4, 6, 40}) {
        std::vector<std::vector<int>> sides(3000);
        for (std::vector<int>& side : sides) {
            side.resize(3 + random() % 6);
            for (int& corner : side) corner = static_cast<int>(random() % points);
        }
        cases.emplace_back("random sides on " + std::to_string(points) + " points",
                           MakeRawShape(std::vector<Vec3>(points), sides));
    }
}

TEST(SetStripesOfShape, SameAsTheSetOfKnownChains) {
    std::vector<std::pair<std::string, std::unique_ptr<Shape>>> cases;
    cases.emplace_back("cube", MakeCube());
    cases.emplace_back("L shape", MakeLShape());
    cases.emplace_back("square", MakeSquare());
    cases.emplace_back("split cube", MakeSplitCube());
    cases.emplace_back("prism", MakePrism());
    for (const ExampleScene& example : examplescenes) {
        ResetScene();
        ResetTree();
        example.build();
        for (int i = 0; i < shapenumber(); i++)
            cases.emplace_back(std::string(example.file) + " shape " + std::to_string(i), CopyShape(*shapes[i]));
    }
    ResetScene();
    ResetTree();
    cases.emplace_back("torus", MakeTorusOfTriangles(2000));
    cases.emplace_back("sharp torus", MakeTorus(7, 3, TORUS_SHARP));
    // The cube with one more side that touches no junction point: points 8-11 are used twice.
    std::vector<Vec3> points = CubePoints();
    for (int i = 0; i < 4; i++) points.push_back({3.0f + i, 0, 0});
    std::vector<std::vector<int>> sides = CubeSides();
    sides.push_back({8, 9, 10, 11});
    sides.push_back({11, 10, 9, 8});
    cases.emplace_back("side without junctions", MakeRawShape(points, sides));
    // Corners repeated within a side and across sides, a side passing a junction twice in a
    // row, indexes outside the points, and short sides.
    cases.emplace_back("repeated corners", MakeRawShape(CubePoints(), {{0, 2, 3, 1}, {0, 0, 1, 1}, {1, 3, 3, 7, 5},
                                                                        {0, 4, 6, 2, 0, 4}, {2, 6, 7, 3, 2}, {0, 1, 5, 4}}));
    cases.emplace_back("broken", MakeRawShape(CubePoints(), {{0}, {0, 1}, {0, 1, 99}, {}, {-4, 0, 1, 2}, {1, 0},
                                                              {99, 0, 99, 1, 0}, {2, 2, 2}, {2, 2}}));
    cases.emplace_back("no sides", MakeRawShape(CubePoints(), {}));
    AddSharedPointShapes(cases);
    for (const auto& [name, shape] : cases) {
        const std::unique_ptr<Shape> plain = CopyShape(*shape);
        SetStripesOfShape(*shape);
        SetStripesBySet(*plain);
        EXPECT_EQ(shape->stripenumber(), plain->stripenumber()) << name;
        if (shape->stripenumber() != plain->stripenumber()) continue;
        if (shape->sidenumber() < 5000) {
            EXPECT_EQ(StripesOf(*shape), ReferenceStripes(*shape)) << name;
        }
        for (int s = 0; s < shape->stripenumber(); s++) {
            EXPECT_EQ(shape->stripes[s].points, plain->stripes[s].points) << name << ", stripe " << s;
        }
    }
}

}  // namespace
