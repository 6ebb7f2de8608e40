/*
 * Draws one orbit frame back to front: rings, axis and ticks in every frame, then the arcs and the
 * share arc only while active. paint() finds the centre once and hands it to the helpers with a
 * hairline pen, which each takes by value and recolours, so one helper's pen changes never reach
 * the next. Pen and brush stay set on the shared painter between helpers, so each helper sets what
 * it needs, and paint() restores the caller's state at the end.
 */
#include "presentation/painting/orbit_painter.h"

#include <QtMath>
#include <algorithm>
#include <array>
#include <cmath>

#include "presentation/painting/orbit_geometry.h"
#include "assets/palette.h"
#include "presentation/painting/painting_types.h"

namespace brenmoor::presentation {

namespace {

constexpr std::array<qreal, 3> kRingRadii{57, 82, 108};
// Equals the largest of kRingRadii and has to stay so: the ticks, the axis gap and the share arc
// are all placed by it.
constexpr qreal kOuterRing = 108;
constexpr qreal kTickInner = 105;
constexpr int kTickCount = 36;
constexpr qreal kHairline = 0.7;
constexpr qreal kArcWidth = 1.5;
constexpr qreal kShareWidth = 2.5;

QPen hairlinePen() {
    QPen pen;
    pen.setWidthF(kHairline);
    // QPen's default square cap would lengthen each line by half the pen's width at both ends;
    // flat caps keep the ticks exactly between 105 and 108.
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

QPointF onCircle(QPointF centre, qreal radius, qreal angle) {
    return centre + radius * QPointF(qCos(angle), qSin(angle));
}

// Relies on the empty brush set in paint(); with a filled one the circles would become discs.
void paintRings(QPainter& painter, QPointF centre, QPen pen, const OrbitPainter& orbit) {
    pen.setColor(withOpacity(orbit.accent, orbit.active ? 0.13 : 0.07));
    painter.setPen(pen);
    for (const qreal radius : kRingRadii)
        painter.drawEllipse(centre, radius, radius);
}

void paintAxis(QPainter& painter, QPointF centre, qreal width, QPen pen,
               const OrbitPainter& orbit) {
    pen.setColor(withOpacity(orbit.accent, orbit.active ? 0.3 : 0.12));
    painter.setPen(pen);
    // Leaves the circle itself free: with the centre at x = 200 and a width of 400, the two lines
    // run from 0 to 92 and from 308 to 400.
    painter.drawLine(QPointF(0, centre.y()), QPointF(centre.x() - kOuterRing, centre.y()));
    painter.drawLine(QPointF(centre.x() + kOuterRing, centre.y()), QPointF(width, centre.y()));
}

void paintTicks(QPainter& painter, QPointF centre, QPen pen, const OrbitPainter& orbit) {
    pen.setColor(withOpacity(orbit.accent, 0.18));
    painter.setPen(pen);
    for (int k = 0; k < kTickCount; ++k) {
        // 18 is half of kTickCount, which gives steps of 10 degrees and one full turn; change both
        // together.
        const qreal angle = k * M_PI / 18;
        painter.drawLine(onCircle(centre, kTickInner, angle), onCircle(centre, kOuterRing, angle));
    }
}

void paintArc(QPainter& painter, QPointF centre, int i, QPen pen, const OrbitPainter& orbit) {
    pen.setWidthF(kArcWidth);
    pen.setColor(withOpacity(orbit.accent, orbit.busy ? 0.65 : 0.3));
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const qreal radius = arcRadius(i);
    const qreal start = arcStartAngle(i, orbit.progress);
    // drawArc counts in sixteenths of a degree, so the radians are converted first.
    const QtArcAngles angles = qtArcAngles(start, kOrbitArcSweep);
    const QRectF circle(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    painter.drawArc(circle, angles.start, angles.span);

    const qreal dotRadius = i == 0 ? 2.5 : 2.0;
    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(orbit.accent, 0.8));
    // Uses the arc's own radius and start angle, so the dot stays on the arc's end as progress
    // moves it.
    painter.drawEllipse(onCircle(centre, radius, start), dotRadius, dotRadius);
}

// The share done as an arc on the outer ring, from twelve o'clock clockwise; round ends, so
// even a small share shows as a mark.
void paintShare(QPainter& painter, QPointF centre, const OrbitPainter& orbit) {
    QPen pen;
    pen.setWidthF(kShareWidth);
    pen.setCapStyle(Qt::RoundCap);
    pen.setColor(withOpacity(orbit.accent, 0.9));
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const QRectF circle(centre.x() - kOuterRing, centre.y() - kOuterRing, 2 * kOuterRing,
                        2 * kOuterRing);
    // With y growing downward, -π/2 is the top. A share of 0.25 sweeps π/2, a quarter turn, and
    // one above 1 stops at the full circle.
    const QtArcAngles angles = qtArcAngles(-M_PI / 2, 2 * M_PI * std::min<qreal>(orbit.share, 1));
    painter.drawArc(circle, angles.start, angles.span);
}

}  // namespace

void OrbitPainter::paint(QPainter& painter, qreal width) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    const QPointF centre = orbitCentre(width, compact);
    const QPen pen = hairlinePen();
    paintRings(painter, centre, pen, *this);
    paintAxis(painter, centre, width, pen, *this);
    paintTicks(painter, centre, pen, *this);
    // A progress that is not a finite number has no angle to draw the arcs at.
    if (active && std::isfinite(progress)) {
        for (int i = 0; i < kOrbitArcCount; ++i)
            paintArc(painter, centre, i, pen, *this);
    }
    // A NaN share fails this comparison as a negative one does, so neither reaches paintShare.
    if (active && share >= 0) paintShare(painter, centre, *this);
    painter.restore();
}

bool OrbitPainter::shouldRepaint(const OrbitPainter& previous) const {
    // NaN compares unequal to everything, itself included, so it always repaints.
    return progress != previous.progress || active != previous.active ||
           compact != previous.compact || busy != previous.busy || accent != previous.accent ||
           share != previous.share;
}

}  // namespace brenmoor::presentation
