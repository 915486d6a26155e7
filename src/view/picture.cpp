// The picture's triangles, their order and the preview.
#include "view/picture.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "geometry/round.h"
#include "geometry/vector.h"
#include "scene/scene.h"
#include "view/view.h"

// Prepares the triangles of a picture on the CPU and shrinks the finished image to a preview.
// CollectSmallShapes starts the work and sets the capacity, and CollectNextLargeShape is then
// called until it returns false; both append through CollectTriangles to hszog. PreparePictureKeys
// must follow, since it sizes the key arrays from what was kept. SetTriangleSequence orders the
// keys and indexes while the records in hszog stay where they are. All steps share one
// PictureWork, and clearing cisign stops the sort.
PictureWork picturework;

// A pixel is 0.25 / 256, about 0.00098 view units, so each offset stays within half a pixel of the
// centre. The four lie in different quadrants around it.
const float jitter[PASSES][2] = {{-0.000203269f, 0.000345439f},
                                 {0.000199071f, -0.000345488f},
                                 {-0.000285768f, -0.000146431f},
                                 {0.000289965f, 0.000146479f}};

void GetTileTranslation(int column, int row, float& x, float& y) {
    // Column 0 gives x = 0.5 and column 4 gives -0.5; row 0 gives y = -0.375 and row 3 gives
    // 0.375. The top left tile, centred at (-0.5, 0.375), thus moves to the origin.
    x = static_cast<float>(2 - column) * 0.25f;
    y = (static_cast<float>(row) - 1.5f) * 0.25f;
}

void CollectTriangles(const DrawnShape& drawn, PictureWork& work) {
    for (const Side& side : drawn.sides) {
        for (const int t : side.triangles) {
            const Triangle& triangle = drawn.triangles[t];
            PictureTriangle record;
            for (int k = 0; k < 3; k++) {
                record.points[k] = drawn.points[triangle.points[k]];
                record.normals[k] = drawn.normals[triangle.normals[k]];
            }
            // A triangle seen exactly edge on, with z equal to 0, counts as facing away.
            record.front = GetNormalOfCorners(record.points[0], record.points[1], record.points[2]).z > 0 ? 1 : 0;
            const bool kept = side.visibility == 3 || (side.visibility == 1 && record.front) ||
                              (side.visibility == 2 && !record.front);
            if (!kept) {
                work.trianglenumber--;
                continue;
            }
            record.colors = side.colors;
            work.hszog.push_back(record);
            work.tnumber++;
        }
    }
}

void CollectSmallShapes(PictureWork& work) {
    work.snumber = work.tnumber = work.trianglenumber = 0;
    TransferAllShape();
    work.imagebuffer.assign(static_cast<size_t>(PICTUREWIDTH) * PICTUREHEIGHT * 4, 0);
    // Summed in 64 bits because the factor 9 can take large scenes past the range of int; the
    // total is clamped before it is stored. A large shape whose rounded copy has 1000 triangles
    // counts as 9000.
    long long capacity = 0;
    for (int i = 0; i < shapenumber(); i++) {
        if (showtable[i] == 2) capacity += 9LL * round1[i]->trianglenumber();
        else if (showtable[i] == 1) capacity += round1[i]->trianglenumber();
    }
    work.trianglenumber = static_cast<int>(std::min<long long>(capacity, 0x7fffffff));
    work.hszog.clear();
    work.hszog.reserve(static_cast<size_t>(work.trianglenumber));
    for (int i = 0; i < shapenumber(); i++)
        if (showtable[i] == 1 && ShownCopyFits(i) && round1t[i]->pointnumber() == round1[i]->pointnumber())
            CollectTriangles(RoundedCopy(i), work);
    work.tnstart = work.tnumber;
}

bool CollectNextLargeShape(PictureWork& work) {
    while (work.snumber < shapenumber() && showtable[work.snumber] != 2) work.snumber++;
    if (work.snumber >= shapenumber()) return false;
    // Advanced before the shape is examined, so a shape that is skipped below is not met again on
    // the next call.
    const int i = work.snumber++;
    if (!ViewCopyFits(*round1[i], *round1t[i])) {
        // Takes back the share reserved for this shape. The result is still true, because false
        // would tell the caller that no large shapes are left.
        work.trianglenumber -= 9 * round1[i]->trianglenumber();
        return true;
    }
    // The rounded copy as it lies in the view, rounded once more.
    auto seen = CopyShape(*round1[i]);
    // The copy keeps the model shape's triangles and sides but takes its positions and normals
    // from the view copy, so the second rounding happens in view space.
    seen->points = round1t[i]->points;
    seen->normals = round1t[i]->normals;
    const DrawnShape rounded = RoundedCopy(i);
    seen->trianglenormals.resize(seen->triangles.size());
    for (int t = 0; t < seen->trianglenumber(); t++) seen->trianglenormals[t] = DrawnTriangleNormal(rounded, t);
    const std::unique_ptr<Shape> twice = RoundShape(*seen);
    // The intermediate shape is no longer needed once `twice` exists, and its memory is released
    // before the triangles are collected.
    seen.reset();
    CollectTriangles(*twice, work);
    return true;
}

void PreparePictureKeys(PictureWork& work) {
    const size_t n = static_cast<size_t>(std::max(work.trianglenumber, 0));
    // Small shapes passed over for lack of a fitting view copy are still in the capacity, so the
    // number of records actually present sets the limit.
    work.hszog.resize(std::min(n, work.hszog.size()));
    work.hszog.shrink_to_fit();
    work.trianglenumber = static_cast<int>(work.hszog.size());
    work.ztable.resize(work.hszog.size());
    work.zindex.resize(work.hszog.size());
    // The bounds start reversed so that the first corner replaces them. With no triangles low
    // stays above high, which selects the full depth range below.
    float low = TILEFAR, high = -TILEFAR;
    for (size_t k = 0; k < work.hszog.size(); k++) {
        const Vec3* p = work.hszog[k].points;
        // The sum orders triangles just as the mean depth would, so no division is needed.
        work.ztable[k] = p[0].z + p[1].z + p[2].z;
        work.zindex[k] = static_cast<int>(k);
        for (int c = 0; c < 3; c++) {
            low = std::min(low, p[c].z);
            high = std::max(high, p[c].z);
        }
    }
    // glOrtho's near and far are distances along -z: near -(high + 1), far -(low - 1).
    work.znear = low <= high ? std::max(TILENEAR, -(high + 1)) : TILENEAR;
    // With corner depths from -0.2 to 0.5, znear becomes -1.5 and zfar 1.2.
    work.zfar = low <= high ? std::min(TILEFAR, -(low - 1)) : TILEFAR;
}

namespace {
// Sorts n entries, with scratch for n keys and values; false when the rendering was cancelled.
bool MergeSort(float* keys, int* values, int n, float* tempkeys, int* tempvalues) {
    if (n < 4) {
        for (int i = 0; i + 1 < n; i++)
            for (int j = i + 1; j < n; j++)
                if (keys[j] < keys[i]) {
                    std::swap(keys[i], keys[j]);
                    std::swap(values[i], values[j]);
                }
        return true;
    }
    const int h = n / 2;
    // Both halves can use the same scratch from its start, because nothing in it is needed once a
    // call returns.
    if (!MergeSort(keys, values, h, tempkeys, tempvalues)) return false;
    if (!MergeSort(keys + h, values + h, n - h, tempkeys, tempvalues)) return false;
    // Checked before a merge begins, never inside one, so after a cancel the arrays still hold
    // every entry with its own value, only not fully sorted.
    if (cisign == 0) return false;
    std::copy(keys, keys + n, tempkeys);
    std::copy(values, values + n, tempvalues);
    int a = 0, b = h, out = 0;
    while (a < h && b < n) {
        if (tempkeys[a] < tempkeys[b]) {
            keys[out] = tempkeys[a];
            values[out++] = tempvalues[a++];
        } else {
            keys[out] = tempkeys[b];
            values[out++] = tempvalues[b++];
        }
    }
    for (; a < h; a++, out++) {
        keys[out] = tempkeys[a];
        values[out] = tempvalues[a];
    }
    for (; b < n; b++, out++) {
        keys[out] = tempkeys[b];
        values[out] = tempvalues[b];
    }
    return true;
}
}  // namespace

void SetTriangleSequence(float* keys, int* values, int n) {
    if (cisign == 0 || n <= 0) return;
    std::vector<float> tempkeys(static_cast<size_t>(n));
    std::vector<int> tempvalues(static_cast<size_t>(n));
    MergeSort(keys, values, n, tempkeys.data(), tempvalues.data());
}

std::vector<unsigned char> PreviewPixels(const std::vector<unsigned char>& picture) {
    constexpr int w = PICTUREWIDTH / 2, h = PICTUREHEIGHT / 2;
    std::vector<unsigned char> rgb(static_cast<size_t>(w) * h * 3);
    // A picture buffer that is too short gives a black preview of the full size instead of a read
    // past its end.
    if (picture.size() < static_cast<size_t>(PICTUREWIDTH) * PICTUREHEIGHT * 4) return rgb;
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x++) {
            int sum[4] = {0, 0, 0, 0};
            for (int dy = 0; dy < 2; dy++)
                for (int dx = 0; dx < 2; dx++) {
                    const unsigned char* p =
                        &picture[(static_cast<size_t>(2 * y + dy) * PICTUREWIDTH + (2 * x + dx)) * 4];
                    for (int c = 0; c < 4; c++) sum[c] += p[c];
                }
            // Four pixels of channel 200 and alpha 128 give means of 200 and 128; over grey 100
            // the result is (200 * 128 + 100 * 127) / 255 = 150.
            const int alpha = sum[3] / 4;
            const int grey = ((x / 16) % 2) == ((y / 16) % 2) ? 100 : 116;
            for (int c = 0; c < 3; c++)
                rgb[(static_cast<size_t>(y) * w + x) * 3 + c] =
                    static_cast<unsigned char>((sum[c] / 4 * alpha + grey * (255 - alpha)) / 255);
        }
    }
    return rgb;
}

// Assigning a fresh state also sets gllist to 0, so the list's number is lost after this call.
void ReleasePictureWork(PictureWork& work) { work = PictureWork{}; }

void GetTriangleColor(const Side& side, const Vec3& n, float f, float rgba[4]) {
    const Vec3 towardslight = {-1, 1, 1};
    const float a = GetAlfaOfTwoVectors(towardslight, n);
    const float pi = static_cast<float>(M_PI);
    const ColorBlock& c = side.colors;
    const bool front = n.z > 0;
    const float* light = front ? c.frontlight : c.backlight;
    const float* shadow = front ? c.frontshadow : c.backshadow;
    // `a` is measured from n, but a back face is seen from the side of -n, whose angle to the
    // light is pi - a. Putting that into the front formula gives a / pi. A front normal of (0, 0,
    // 1) lies about 0.955 from the light direction, so t is about 0.70.
    const float t = front ? 1 - a / pi : a / pi;
    for (int k = 0; k < 3; k++) rgba[k] = t * light[k] + (1 - t) * shadow[k];
    rgba[3] = (t * light[3] + (1 - t) * shadow[3]) * f;
}
