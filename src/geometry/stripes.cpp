// The stripes of a shape: the boundary chains between junction points.
#include "geometry/stripes.h"

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

// A stripe as the scan recognises it again: first point, second point, last point.
struct ChainKey {
    int first = 0, second = 0, last = 0;
    bool operator==(const ChainKey&) const = default;
};

std::size_t Hash(const ChainKey& key) {
    uint64_t h = static_cast<uint32_t>(key.first);
    h = h * 0x9E3779B97F4A7C15ull + static_cast<uint32_t>(key.second);
    h = h * 0x9E3779B97F4A7C15ull + static_cast<uint32_t>(key.last);
    h ^= h >> 31;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 29;
    return static_cast<std::size_t>(h);
}

// Keys in one flat open-addressed table (linear probing, at most half full), for the chains
// at points shared by many sides: a node-based set spends most of its time in cache misses.
class ChainSet {
public:
    explicit ChainSet(std::size_t expected) { Resize(Capacity(expected)); }

    bool Contains(const ChainKey& key) const {
        for (std::size_t i = Hash(key) & mask; used[i]; i = (i + 1) & mask)
            if (keys[i] == key) return true;
        return false;
    }

    void Insert(const ChainKey& key) {
        if (2 * (count + 1) > keys.size()) Grow();
        Place(key);
        count++;
    }

private:
    static std::size_t Capacity(std::size_t expected) {
        std::size_t capacity = 16;
        while (capacity < 2 * expected) capacity *= 2;
        return capacity;
    }
    void Resize(std::size_t capacity) {
        keys.assign(capacity, ChainKey{});
        used.assign(capacity, 0);
        mask = capacity - 1;
    }
    void Place(const ChainKey& key) {
        std::size_t i = Hash(key) & mask;
        while (used[i]) i = (i + 1) & mask;
        keys[i] = key;
        used[i] = 1;
    }
    void Grow() {
        std::vector<ChainKey> oldkeys = std::move(keys);
        std::vector<unsigned char> oldused = std::move(used);
        Resize(2 * oldkeys.size());
        for (std::size_t i = 0; i < oldkeys.size(); i++)
            if (oldused[i]) Place(oldkeys[i]);
    }

    std::vector<ChainKey> keys;
    std::vector<unsigned char> used;
    std::size_t mask = 0;
    std::size_t count = 0;
};

// The chains found so far, known by their first, second and last point. Each junction point
// has a bucket of the chains that start there: a chain starts at a junction corner, and a side's
// scan visits each of its corners once, so the bucket of point q never holds more than the
// corner count of q. A counting pass lays the buckets of points with a handful of corners out
// back to back, so a look-up scans a few neighbouring pairs; points with more corners than that
// keep their chains in one hash set instead, so that a point shared by thousands of sides costs
// no more per look-up than any other.
class KnownChains {
public:
    static constexpr int smallbucket = 16;   // most corners a point may have for a flat bucket

    // Counts the corners of every point of the shape (corner indexes outside the points count
    // for nothing) and lays out the buckets of its junction points.
    explicit KnownChains(const Shape& shape) : buckets(static_cast<std::size_t>(shape.pointnumber())) {
        const unsigned pointcount = static_cast<unsigned>(shape.pointnumber());
        for (const Side& side : shape.sides)
            for (int point : side.points)
                if (static_cast<unsigned>(point) < pointcount) buckets[static_cast<std::size_t>(point)].size++;
        int size = 0;
        std::size_t shared = 0;
        for (Bucket& bucket : buckets) {
            const int count = bucket.size;
            bucket.size = 0;
            if (count < 3) {
                bucket.begin = none;
            } else if (count > smallbucket) {
                bucket.begin = hashed;
                shared += static_cast<std::size_t>(count);
            } else {
                bucket.begin = size;
                size += count;
            }
            corners += count >= 3 ? static_cast<std::size_t>(count) : 0;
        }
        pairs.resize(static_cast<std::size_t>(size));
        if (shared > 0) large = std::make_unique<ChainSet>(shared / 2);
    }

    // The sum of the corner counts of the junction points.
    std::size_t JunctionCorners() const { return corners; }

    // Whether q is a junction point; an index outside the points is none.
    bool IsJunction(int q) const {
        return static_cast<std::size_t>(static_cast<unsigned>(q)) < buckets.size() &&
               buckets[static_cast<std::size_t>(q)].begin != none;
    }

    // first and last are junction points.
    bool Contains(int first, int second, int last) const {
        const Bucket& bucket = buckets[static_cast<std::size_t>(first)];
        if (bucket.begin == hashed) return large->Contains(ChainKey{first, second, last});
        const Pair* at = pairs.data() + bucket.begin;
        for (const Pair* end = at + bucket.size; at < end; at++)
            if (at->second == second && at->last == last) return true;
        return false;
    }

    // A chain not yet known; first is the point of a junction corner that starts no other chain.
    void Insert(int first, int second, int last) {
        Bucket& bucket = buckets[static_cast<std::size_t>(first)];
        if (bucket.begin == hashed) {
            large->Insert(ChainKey{first, second, last});
            return;
        }
        assert(bucket.begin >= 0 && "a chain starts at a junction point");
        pairs[static_cast<std::size_t>(bucket.begin + bucket.size++)] = Pair{second, last};
    }

private:
    static constexpr int none = -1;     // Bucket::begin of a point that is no junction
    static constexpr int hashed = -2;   // Bucket::begin of a point whose chains are in `large`

    struct Bucket {
        int begin = none;   // first pair in `pairs`, or none or hashed
        int size = 0;       // pairs filled
    };
    struct Pair {
        int second = 0, last = 0;
    };

    std::vector<Bucket> buckets;   // per point
    std::vector<Pair> pairs;       // the flat buckets, back to back, each as long as its point's corner count
    std::unique_ptr<ChainSet> large;
    std::size_t corners = 0;
};

}  // namespace

void SetStripesOfShape(Shape& shape) {
    shape.stripes.clear();
    if (shape.sidenumber() == 0) return;

    if (shape.sidenumber() == 1) {
        // The side's own corner count, not the shape's point count: the two may disagree in a
        // shape with unused points, and the loop must stay inside the corner list.
        const Side& side = shape.sides[0];
        if (side.points.empty()) return;
        Stripe stripe;
        stripe.points = side.points;
        stripe.points.push_back(side.points[0]);
        shape.stripes.push_back(std::move(stripe));
        return;
    }

    KnownChains known(shape);
    // A closed surface has exactly this many stripes; an open or broken one may have another
    // number, and the stripes actually found are what is kept.
    shape.stripes.reserve(known.JunctionCorners() / 2);
    auto junction = [&known](int point) { return known.IsJunction(point); };
    for (const Side& side : shape.sides) {
        const int* p = side.points.data();
        const int n = side.pointnumber();
        int first = 0;
        while (first < n && !junction(p[first])) first++;
        if (first == n) continue;
        const int anchor = p[first];

        // Every pass moves j on to the next junction corner, so within one turn j is back at
        // the anchor's corner, and the loop has ended there at the latest.
        int j = first;
        for (int pass = 0; pass < n; pass++) {
            int next = j;
            do next = next + 1 == n ? 0 : next + 1;
            while (!junction(p[next]));

            const int second = p[j + 1 == n ? 0 : j + 1];
            const int before = p[next == 0 ? n - 1 : next - 1];
            if (!known.Contains(p[j], second, p[next]) && !known.Contains(p[next], before, p[j])) {
                Stripe stripe;
                if (next > j) {
                    stripe.points.assign(p + j, p + next + 1);
                } else {
                    stripe.points.reserve(static_cast<std::size_t>(next + n - j + 1));
                    stripe.points.assign(p + j, p + n);
                    stripe.points.insert(stripe.points.end(), p, p + next + 1);
                }
                shape.stripes.push_back(std::move(stripe));
                known.Insert(p[j], second, p[next]);
            }
            if (p[next] == anchor) break;
            j = next;
        }
    }
}
