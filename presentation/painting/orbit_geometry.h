#pragma once

#include <QPointF>
#include <QtGlobal>

namespace brenmoor::presentation {

// Where the orbit drawing sits and where its arcs are. Angles are in radians from the positive
// x axis with y pointing down, so growing angles turn clockwise on screen.

inline constexpr int kOrbitArcCount = 3;
inline constexpr qreal kOrbitArcSweep = 0.42;

// The orbit is centred on the canvas width, at the height of the button's centre.
QPointF orbitCentre(qreal width, bool compact);

// Radius of arc `i`: 57, 82, 107.
qreal arcRadius(int i);

// Start of arc `i` when the motion stands at `progress` (one full turn per unit).
qreal arcStartAngle(int i, qreal progress);

// QPainter::drawArc takes 1/16 degree, counter-clockwise positive; the orbit turns clockwise.
struct QtArcAngles {
    int start;
    int span;
};
QtArcAngles qtArcAngles(qreal startRadians, qreal sweepRadians);

}  // namespace brenmoor::presentation
