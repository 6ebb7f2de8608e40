#include "presentation/painting/orbit_geometry.h"

#include <QtMath>

namespace brenmoor::presentation {

namespace {
constexpr qreal kCompactCentreY = 77;
constexpr qreal kWideCentreY = 118;
constexpr qreal kInnerArcRadius = 57;
constexpr qreal kArcRadiusStep = 25;
constexpr qreal kArcSpacing = 0.72 * M_PI;

int toSixteenthsOfDegree(qreal radians) {
    return qRound(qRadiansToDegrees(radians) * 16);
}
}  // namespace

QPointF orbitCentre(qreal width, bool compact) {
    return {width / 2, compact ? kCompactCentreY : kWideCentreY};
}

qreal arcRadius(int i) {
    return kInnerArcRadius + kArcRadiusStep * i;
}

qreal arcStartAngle(int i, qreal progress) {
    return i * kArcSpacing + 2 * M_PI * progress - M_PI / 2;
}

QtArcAngles qtArcAngles(qreal startRadians, qreal sweepRadians) {
    // y points down on screen but up in Qt's arc angles: negate both to keep the turn direction.
    return {-toSixteenthsOfDegree(startRadians), -toSixteenthsOfDegree(sweepRadians)};
}

}  // namespace brenmoor::presentation
