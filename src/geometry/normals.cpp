// Triangle normals, corner normals and the edge table of a shape.
#include "geometry/normals.h"

#include <cassert>
#include <cmath>
#include <memory>
#include <vector>

#include "geometry/vector.h"

namespace {

enum PointClass : unsigned char { kSmooth, kCornerFlat, kCrease };

// (B - A) x (C - A) of the triangle's corners.
Vec3 CrossOfTriangle(const std::vector<Vec3>& points, const Triangle& triangle) {
    const Vec3& a = points[triangle.points[0]];
    const Vec3& b = points[triangle.points[1]];
    const Vec3& c = points[triangle.points[2]];
    const float ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
    const float vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
    return {uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx};
}

// v divided by its length; the length's square root is taken in double precision.
Vec3 Normalised(const Vec3& v) {
    const float length =
        static_cast<float>(std::sqrt(static_cast<double>(v.x * v.x + v.y * v.y + v.z * v.z)));
    return {v.x / length, v.y / length, v.z / length};
}

bool HasNan(const Vec3& v) { return std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z); }

void AddTo(Vec3& sum, const Vec3& v) {
    sum.x += v.x;
    sum.y += v.y;
    sum.z += v.z;
}

}  // namespace

void SetTriangleNormalsOfShape(Shape& shape) {
    const int trianglenumber = shape.trianglenumber();
    shape.trianglenormals.resize(trianglenumber);
    for (int t = 0; t < trianglenumber; t++) {
        const int* corners = shape.triangles[t].points;
        shape.trianglenormals[t] =
            GetNormalOfCorners(shape.points[corners[0]], shape.points[corners[1]], shape.points[corners[2]]);
    }
}

void SetNormalsOfShape(Shape& shape) {
    const int pointnumber = shape.pointnumber();
    const int trianglenumber = shape.trianglenumber();
    const bool onesided = shape.sidenumber() == 1;

    shape.trianglenormals.resize(trianglenumber);
    for (int t = 0; t < trianglenumber; t++) {
        const Vec3 normal = Normalised(CrossOfTriangle(shape.points, shape.triangles[t]));
        shape.trianglenormals[t] = HasNan(normal) ? Vec3{1, 0, 0} : normal;
    }

    // Corners are visited side by side, each side's triangles in list order, corners 0, 1, 2;
    // corner j of a triangle is also the start of its directed edge j -> j + 1. The corner
    // table is never stored: its uses are running sums and running ranks per point in this
    // visiting order. The edge pairing buckets the directed edges by their start point.
    struct Bucket {
        int start = 0, fill = 0;  // the point's first entry; one past its last entry so far
    };
    std::vector<Bucket> buckets(pointnumber);
    for (const Side& side : shape.sides)
        for (int t : side.triangles) {
            assert(t >= 0 && t < trianglenumber && "side lists a triangle the shape does not have");
            for (int p : shape.triangles[t].points) buckets[p].fill++;
        }
    int cornernumber = 0;
    for (Bucket& bucket : buckets) {
        bucket.start = cornernumber;
        cornernumber += bucket.fill;
        bucket.fill = bucket.start;
    }

    std::vector<unsigned char> classes(pointnumber, kSmooth);
    bool creases = false;
    if (!onesided) {
        std::vector<unsigned char> sharp(pointnumber, 0);
        for (int p : shape.vertexes)
            if (p >= 0 && p < pointnumber) sharp[p] = 1;
        auto is_sharp = [&](int p) { return p >= 0 && p < pointnumber && sharp[p]; };
        for (int p = 0; p < pointnumber; p++)
            if (sharp[p]) classes[p] = kCornerFlat;
        for (const Stripe& stripe : shape.stripes)
            for (int i = 1; i + 1 < stripe.pointnumber(); i++)
                if (is_sharp(stripe.points[i - 1]) && is_sharp(stripe.points[i]) &&
                    is_sharp(stripe.points[i + 1])) {
                    classes[stripe.points[i]] = kCrease;
                    creases = true;
                }
    }

    // Normals go point by point in point order, so each point's first index is known from
    // the corner counts alone.
    std::vector<int> first(pointnumber);
    int normalnumber = 0;
    for (int p = 0; p < pointnumber; p++) {
        first[p] = normalnumber;
        const int corners =
            (p + 1 < pointnumber ? buckets[p + 1].start : cornernumber) - buckets[p].start;
        normalnumber += classes[p] == kSmooth ? 1 : (classes[p] == kCrease ? 2 : corners);
    }
    shape.normals.assign(normalnumber, Vec3{});

    // Sums in collection order: all corners of a smooth point; for a crease point the corners
    // on the side of its first corner and the others apart.
    std::vector<Vec3> sums(pointnumber);
    std::vector<Vec3> othersums(creases ? pointnumber : 0);
    std::vector<int> firstside(creases ? pointnumber : 0);

    // Per visited directed edge, in the bucket of its start point: the edge it made while that
    // edge is still unpaired, else -1. The earliest unpaired edge running (to, from) is then the
    // first open entry in bucket[to] whose edge ends at from: buckets fill in visiting order and
    // only ever hold directed edges already visited, so the entries need no initial value.
    std::unique_ptr<int[]> openedges(new int[cornernumber]);
    shape.edges.clear();
    const int stripe0 = onesided && shape.stripenumber() > 0 ? shape.stripes[0].pointnumber() : 0;
    shape.edges.reserve((3 * static_cast<size_t>(trianglenumber) + stripe0) / 2);
    const int sidenumber = shape.sidenumber();
    for (int s = 0; s < sidenumber; s++) {
        for (int t : shape.sides[s].triangles) {
            Triangle& triangle = shape.triangles[t];
            const Vec3& normal = shape.trianglenormals[t];
            for (int j = 0; j < 3; j++) {
                const int from = triangle.points[j];
                const int to = triangle.points[j == 2 ? 0 : j + 1];

                int created = -1;
                int* match = nullptr;
                for (int q = buckets[to].start, end = buckets[to].fill; q < end; q++)
                    if (openedges[q] >= 0 && shape.edges[openedges[q]].points[1] == from) {
                        match = &openedges[q];
                        break;
                    }
                if (match) {
                    Edge& edge = shape.edges[*match];
                    edge.triangles[1] = t;
                    edge.sides[1] = s;
                    // Paired with its own triangle the edge still has two equal triangles
                    // and stays open for a later pairing.
                    if (edge.triangles[0] != t) *match = -1;
                } else {
                    created = shape.edgenumber();
                    shape.edges.push_back(Edge{{from, to}, {t, t}, {s, s}});
                }
                const int rank = buckets[from].fill - buckets[from].start;
                openedges[buckets[from].fill++] = created;

                int index = first[from];
                switch (classes[from]) {
                case kSmooth:
                    AddTo(sums[from], normal);
                    break;
                case kCornerFlat:
                    index += rank;
                    shape.normals[index] = normal;
                    break;
                case kCrease:
                    if (rank == 0) firstside[from] = s;
                    if (firstside[from] == s) {
                        AddTo(sums[from], normal);
                    } else {
                        AddTo(othersums[from], normal);
                        index++;
                    }
                    break;
                }
                triangle.normals[j] = index;
            }
        }
    }

    for (int p = 0; p < pointnumber; p++) {
        if (classes[p] == kSmooth) {
            const Vec3 normal = Normalised(sums[p]);
            shape.normals[first[p]] = HasNan(normal) ? Vec3{1, 1, 1} : normal;
        } else if (classes[p] == kCrease) {
            shape.normals[first[p]] = Normalised(sums[p]);
            shape.normals[first[p] + 1] = Normalised(othersums[p]);
        }
    }
}
