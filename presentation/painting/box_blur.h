#pragma once

#include <QImage>
#include <array>

namespace brenmoor::presentation {

// Radii of three successive box blurs that together approximate a Gaussian blur of `sigma`.
std::array<int, 3> gaussianBoxRadii(qreal sigma);

// Blurs an Alpha8 image in place, approximately as a Gaussian of `sigma`. Beyond its edges the
// image counts as transparent, so leave room for the blur around what it holds.
void gaussianBlurAlpha(QImage& mask, qreal sigma);

}  // namespace brenmoor::presentation
