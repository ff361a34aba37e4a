// Checks a screenshot of the first island: sky above the horizon, sea below it, an island near the centre.

#include "app/window/gl/screenshot.h"

#include <cstdio>
#include <cstdlib>

namespace {

struct Rgb {
    int r, g, b;
};

// Averages each channel over the pixels from (x0, y0) up to but not including (x1, y1), with y
// counted from the top.
Rgb average(const app::window::Picture& p, int x0, int y0, int x1, int y1) {
    long r = 0, g = 0, b = 0, n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const uint32_t c = p.at(x, y);
            r += (c >> 16) & 0xFF;
            g += (c >> 8) & 0xFF;
            b += c & 0xFF;
            ++n;
        }
    // An empty rectangle gives black instead of a division by zero.
    n = n ? n : 1;
    return {static_cast<int>(r / n), static_cast<int>(g / n), static_cast<int>(b / n)};
}

// Sums the differences of the three channels, so it runs from 0 to 765 for black against white.
int distance(Rgb a, Rgb b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: island_png_check FILE.png\n");
        return 2;
    }
    const app::window::Picture p = app::window::readPng(argv[1]);
    // The minimum size also keeps the sampled areas from being empty: at 64 rows, the top tenth is
    // still 6 rows.
    if (p.width < 64 || p.height < 64) {
        std::fprintf(stderr, "%s: not a readable picture of at least 64 x 64\n", argv[1]);
        return 1;
    }
    const int w = p.width, h = p.height;
    const Rgb sky = average(p, 0, 0, w, h / 10);
    const Rgb sea = average(p, 0, h * 9 / 10, w, h);
    const Rgb centre = average(p, w / 2 - 4, h / 2 - 4, w / 2 + 4, h / 2 + 4);
    std::printf("sky %d %d %d, sea %d %d %d, centre %d %d %d\n", sky.r, sky.g, sky.b, sea.r, sea.g, sea.b, centre.r,
                centre.g, centre.b);
    int failures = 0;
    // Counts a failure and goes on, so one run reports every check that fails.
    auto expect = [&](bool ok, const char* what) {
        if (!ok) {
            std::fprintf(stderr, "FAILED: %s\n", what);
            ++failures;
        }
    };
    expect(sky.b > sky.r && sky.b > 120, "the top tenth is a light blue sky");
    expect(sea.b > sea.r + 40 && sea.b < sky.b + 40, "the bottom tenth is blue sea");
    expect(distance(sky, sea) > 60, "sky and sea differ");
    expect(distance(centre, sky) > 60 && distance(centre, sea) > 60, "the centre shows neither sky nor sea");
    // Green and sand both have at least as much green as blue, which sky and sea colours lack.
    expect(centre.g >= centre.b, "the centre has an island's green or sand colour");
    return failures ? 1 : 0;
}
