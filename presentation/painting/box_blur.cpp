#include "presentation/painting/box_blur.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace brenmoor::presentation {

namespace {

constexpr int kPasses = 3;

// One box pass along a line of `count` values `stride` apart, through prefix sums so the cost
// does not grow with the radius.
void boxLine(uchar* line, int count, qsizetype stride, int radius,
             std::vector<std::uint32_t>& sums) {
    sums.assign(static_cast<std::size_t>(count) + 1, 0);
    for (int i = 0; i < count; ++i) {
        sums[static_cast<std::size_t>(i) + 1] =
            sums[static_cast<std::size_t>(i)] + line[i * stride];
    }
    const auto width = static_cast<std::uint32_t>(2 * radius + 1);
    for (int i = 0; i < count; ++i) {
        const auto high = static_cast<std::size_t>(std::min(i + radius + 1, count));
        const auto low = static_cast<std::size_t>(std::max(i - radius, 0));
        line[i * stride] = static_cast<uchar>((sums[high] - sums[low] + width / 2) / width);
    }
}

void boxRows(QImage& mask, int radius, std::vector<std::uint32_t>& sums) {
    for (int y = 0; y < mask.height(); ++y)
        boxLine(mask.scanLine(y), mask.width(), 1, radius, sums);
}

void boxColumns(QImage& mask, int radius, std::vector<std::uint32_t>& sums) {
    uchar* bits = mask.bits();
    for (int x = 0; x < mask.width(); ++x) {
        boxLine(bits + x, mask.height(), mask.bytesPerLine(), radius, sums);
    }
}

}  // namespace

std::array<int, 3> gaussianBoxRadii(qreal sigma) {
    // Widths wl and wl + 2 (both odd), m of the narrower, chosen so the variances add up to
    // sigma squared as closely as odd widths allow.
    if (!(sigma > 0)) return {0, 0, 0};
    const qreal variance = sigma * sigma;
    const qreal idealWidth = std::sqrt(12 * variance / kPasses + 1);
    int lower = static_cast<int>(std::floor(idealWidth));
    if (lower % 2 == 0) --lower;
    const int upper = lower + 2;
    const qreal idealLowerCount =
        (12 * variance - kPasses * lower * lower - 4 * kPasses * lower - 3 * kPasses) /
        (-4 * lower - 4);
    const auto lowerCount = static_cast<int>(std::lround(idealLowerCount));
    std::array<int, 3> radii{};
    for (int i = 0; i < kPasses; ++i)
        radii[static_cast<std::size_t>(i)] = ((i < lowerCount ? lower : upper) - 1) / 2;
    return radii;
}

void gaussianBlurAlpha(QImage& mask, qreal sigma) {
    Q_ASSERT(mask.format() == QImage::Format_Alpha8);
    std::vector<std::uint32_t> sums;
    for (const int radius : gaussianBoxRadii(sigma)) {
        if (radius <= 0) continue;
        boxRows(mask, radius, sums);
        boxColumns(mask, radius, sums);
    }
}

}  // namespace brenmoor::presentation
