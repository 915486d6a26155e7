// The records that describe a shape: points, sides, triangles, stripes and edges.
#pragma once

#include <vector>

// A point or vector in single precision.
struct Vec3 {
    float x = 0, y = 0, z = 0;
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
};

// A point of a side's local 2D frame.
struct Vec2 {
    float x = 0, y = 0;
};

struct Shape;

// What changed in a master copy since its copies were made; the rebuild chain derives and
// brings up to date what each asks for.
enum ShapeChange {
    CHANGE_COMPLETE = 0,   // nothing to derive: the master copy arrived complete (a stored or parsed shape)
    CHANGE_POINTS = 1,     // points moved: the sides are triangulated again and the normals rebuilt
    CHANGE_TOPOLOGY = 2,   // points, sides or sharp points added or removed: the stripes are rebuilt too
    CHANGE_LOOK = 3,       // only sides' colours or visibility, alike in the shape and its rounded copy
};

// The eighteen floats of a side's look; always copied as a whole.
struct ColorBlock {
    float frontlight[4] = {0.8f, 0.8f, 0.8f, 1.0f};   // front face where lit, RGBA 0..1
    float frontshadow[4] = {0.2f, 0.2f, 0.2f, 1.0f};  // front face in shadow
    float frontacuity = 1.0f;                         // how sharply light turns into shadow
    float backlight[4] = {0.8f, 0.8f, 0.8f, 1.0f};
    float backshadow[4] = {0.2f, 0.2f, 0.2f, 1.0f};
    float backacuity = 1.0f;
};

// One flat polygonal face of a shape.
struct Side {
    int visibility = 3;              // bit 1 front shown, bit 2 back shown (3 both, 0 none)
    ColorBlock colors;
    std::vector<int> points;         // corner point indexes, in polygon order
    std::vector<int> triangles;      // indexes into the owner's triangles, ascending
    Shape* owner = nullptr;          // back reference, owns nothing

    int pointnumber() const { return static_cast<int>(points.size()); }
    int trianglenumber() const { return static_cast<int>(triangles.size()); }
};

// Holds no back reference: 10 million of them make a million-triangle shape and its rounded
// copy, and whoever reads one reads it from its shape.
struct Triangle {
    int points[3] = {0, 0, 0};       // corner point indexes
    int normals[3] = {0, 0, 0};      // per corner, index into the shape's normals
};

// A chain of points along a boundary between sides, junction point to junction point. Like a
// triangle it holds no back reference (two million of them make a million-triangle shape and its
// rounded copy): whoever reads one reads it from its shape.
struct Stripe {
    std::vector<int> points;

    int pointnumber() const { return static_cast<int>(points.size()); }
};

// One edge of the triangulation; both triangles (and sides) equal for a border edge.
struct Edge {
    int points[2] = {0, 0};          // in the direction the first triangle runs along it
    int triangles[2] = {0, 0};
    int sides[2] = {0, 0};
};

// A polyhedral surface of flat sides sharing points. The records inside refer back to
// the shape by address, so a Shape never moves or copies implicitly: it lives behind a
// std::unique_ptr and is duplicated with CopyShape.
struct Shape {
    std::vector<int> vertexes;       // sharp points, ascending, no repeats
    std::vector<Vec3> points;
    std::vector<Vec3> normals;       // unit corner normals, referred to by Triangle.normals
    std::vector<Vec3> trianglenormals;
    std::vector<Stripe> stripes;
    std::vector<Triangle> triangles; // one contiguous block per side
    std::vector<Edge> edges;
    std::vector<Side> sides;
    Vec3 center;                     // mean of all points
    float radius = 0;                // largest distance of a point from center
    // Names the content: AddShape and ChangeShape give a fresh value, CopyShape keeps it, so
    // two shapes of equal revision hold equal records (the undo history shares such copies).
    unsigned long long revision = 0;

    Shape() = default;
    Shape(const Shape&) = delete;
    Shape& operator=(const Shape&) = delete;

    int pointnumber() const { return static_cast<int>(points.size()); }
    int normalnumber() const { return static_cast<int>(normals.size()); }
    int vertexnumber() const { return static_cast<int>(vertexes.size()); }
    int stripenumber() const { return static_cast<int>(stripes.size()); }
    int trianglenumber() const { return static_cast<int>(triangles.size()); }
    int edgenumber() const { return static_cast<int>(edges.size()); }
    int sidenumber() const { return static_cast<int>(sides.size()); }
};

// A shape as the view shows it: the topology (sharp points, stripes, triangles, edges, sides) of
// one copy with the positions, normals, triangle normals, centre and radius of another. The view
// copies of the scene hold only the latter and take their topology from the copy they were made
// from; a shape that is both its own topology and positions converts implicitly. The records'
// owner back references are those of the topology's copy. Refers to both, owns nothing.
struct DrawnShape {
    const std::vector<int>& vertexes;
    const std::vector<Vec3>& points;
    const std::vector<Vec3>& normals;
    const std::vector<Vec3>& trianglenormals;
    const std::vector<Stripe>& stripes;
    const std::vector<Triangle>& triangles;
    const std::vector<Edge>& edges;
    const std::vector<Side>& sides;
    const Vec3& center;
    const float& radius;

    DrawnShape(const Shape& topology, const Shape& view)
        : vertexes(topology.vertexes), points(view.points), normals(view.normals),
          trianglenormals(view.trianglenormals), stripes(topology.stripes), triangles(topology.triangles),
          edges(topology.edges), sides(topology.sides), center(view.center), radius(view.radius) {}
    DrawnShape(const Shape& shape) : DrawnShape(shape, shape) {}   // NOLINT: implicit on purpose

    int pointnumber() const { return static_cast<int>(points.size()); }
    int normalnumber() const { return static_cast<int>(normals.size()); }
    int vertexnumber() const { return static_cast<int>(vertexes.size()); }
    int stripenumber() const { return static_cast<int>(stripes.size()); }
    int trianglenumber() const { return static_cast<int>(triangles.size()); }
    int edgenumber() const { return static_cast<int>(edges.size()); }
    int sidenumber() const { return static_cast<int>(sides.size()); }
};

// Sets every side's owner back reference to the shape.
inline void SetOwners(Shape& shape) {
    for (Side& side : shape.sides) side.owner = &shape;
}
