// The stripes of a shape: the boundary chains between junction points.
#include "geometry/stripes.h"

#include <cstddef>
#include <cstdint>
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

// The keys of the stripes found so far, in one flat open-addressed table (linear probing,
// at most half full): a mesh of a million sides makes millions of look-ups, and a node-based
// set spends most of its time in cache misses.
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
        stripe.owner = &shape;
        shape.stripes.push_back(std::move(stripe));
        return;
    }

    std::vector<int> counts(shape.pointnumber(), 0);
    for (const Side& side : shape.sides)
        for (int point : side.points)
            if (point >= 0 && point < shape.pointnumber()) counts[point]++;
    auto junction = [&](int point) {
        return point >= 0 && point < shape.pointnumber() && counts[point] >= 3;
    };
    // A closed surface has exactly this many stripes; an open or broken one may have another
    // number, and the stripes actually found are what is kept.
    int expected = 0;
    for (int count : counts)
        if (count >= 3) expected += count;
    shape.stripes.reserve(expected / 2);

    ChainSet known(expected / 2);
    for (const Side& side : shape.sides) {
        const std::vector<int>& p = side.points;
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
            do next = (next + 1) % n;
            while (!junction(p[next]));

            const ChainKey forward{p[j], p[(j + 1) % n], p[next]};
            const ChainKey backward{p[next], p[(next + n - 1) % n], p[j]};
            if (!known.Contains(forward) && !known.Contains(backward)) {
                const int length = next > j ? next - j + 1 : next + n - j + 1;
                Stripe stripe;
                stripe.points.resize(length);
                for (int i = 0; i < length; i++) stripe.points[i] = p[(j + i) % n];
                stripe.owner = &shape;
                shape.stripes.push_back(std::move(stripe));
                known.Insert(forward);
            }
            if (p[next] == anchor) break;
            j = next;
        }
    }
}
