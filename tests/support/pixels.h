// A frame read back from the view, and the pixel under a view-space point.
#pragma once

#include <vector>

struct Pixel {
    int x = 0, y = 0;
};

// A frame as the view draws it, RGBA, bottom row first.
struct Frame {
    std::vector<unsigned char> rgba;
    int w = 0, h = 0;
    const unsigned char* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * w + x) * 4]; }
    // The pixel under the view-space point (vx, vy): x right, y up, the middle of the frame at
    // 0, the shorter side spanning -0.5..0.5.
    Pixel ToPixel(float vx, float vy) const {
        const int s = w < h ? w : h;
        return {static_cast<int>(w / 2.0f + vx * s), static_cast<int>(h / 2.0f + vy * s)};
    }
    // The pixel (RGBA) at a view-space point.
    const unsigned char* AtView(float vx, float vy) const {
        const Pixel p = ToPixel(vx, vy);
        return At(p.x, p.y);
    }
    // Brightness (r + g + b) / 3 at a view-space point.
    float Brightness(float vx, float vy) const {
        const unsigned char* p = AtView(vx, vy);
        return (p[0] + p[1] + p[2]) / 3.0f;
    }
};
