/*
 * Compares what the painting code draws, and the geometry it draws from, with numbers worked out
 * independently in the tests. The drawing tests render an item or an OrbitPainter into a
 * transparent image and probe single pixels, short scans or small blocks of it; the others call
 * the outline, angle and blur functions directly. The helpers at the top model the expected
 * result, such as the glow's alpha or the Gaussian edge, so tolerances stay close to the rounding
 * of 8-bit colour. No window or event loop is involved: an item is given its properties and then
 * rendered once per picture.
 */
#include <QPainter>
#include <QtMath>
#include <QtTest>
#include <cmath>
#include <limits>

#include "presentation/painting/box_blur.h"
#include "presentation/painting/file_shape.h"
#include "presentation/painting/orbit_geometry.h"
#include "presentation/painting/orbit_painter.h"
#include "assets/palette.h"
#include "presentation/painting/plate_surface.h"
#include "presentation/painting/soft_shadow.h"
#include "presentation/painting/station_backdrop.h"
#include "tests/presentation/painting/pixel_probe.h"

using namespace brenmoor::presentation;
namespace palette = brenmoor::palette;
using pixel_probe::blend;
using pixel_probe::translucent;

// Lets a data row carry a whole painter, so a test can be given the previous and the next one as
// values.
Q_DECLARE_METATYPE(OrbitPainter)

namespace {

const QColor kCoral(palette::coral);
const QColor kLavender(palette::lavender);
const QColor kInk(palette::ink);
const QColor kPeach(0xFFFFC0A5);
const QColor kOnCoral(palette::onCoral);
const QColor kPendingCard(0xFF26242E);
const QColor kMutedInk(palette::mutedInk);
// The size plate() uses unless told otherwise; the fixed pixel positions in the card tests are
// chosen for it.
const QSize kCard(238, 294);

constexpr qreal kNaN = std::numeric_limits<qreal>::quiet_NaN();

// Brings an angle into the range from 0 up to 360. fmod keeps the sign of its argument, so -π/2
// gives -90 first and becomes 270 by the added turn.
qreal normalisedDegrees(qreal radians) {
    const qreal degrees = std::fmod(qRadiansToDegrees(radians), 360.0);
    return degrees < 0 ? degrees + 360 : degrees;
}

QImage paintOrbit(const OrbitPainter& orbit, QSize canvas) {
    QImage image(canvas, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined content, and the alpha measurements need a start from zero.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // The painter is told the width alone, which places the centre; the canvas height merely
    // limits what can be seen.
    orbit.paint(painter, canvas.width());
    return image;
}

// With y growing downwards, a growing angle runs clockwise on screen: 0 is to the right, π/2 is
// straight down.
QPointF onCircle(QPointF centre, qreal radius, qreal angle) {
    return centre + radius * QPointF(std::cos(angle), std::sin(angle));
}

// The opacity of a hairline crossed by a scan of whole pixels: the summed alpha over the
// stroke's width.
qreal strokeOpacity(const QImage& image, bool alongColumn, int fixed, int from, int to,
                    qreal strokeWidth) {
    qreal sum = 0;
    for (int i = from; i <= to; ++i) {
        sum += alongColumn ? pixel_probe::alphaAt(image, fixed, i)
                           : pixel_probe::alphaAt(image, i, fixed);
    }
    return sum / strokeWidth;
}

// Summed alpha of the 2 × 2 pixels that meet at (x, y).
qreal blockAlpha(const QImage& image, int x, int y) {
    // A dot centred on a grid corner is shared by the four pixels around it, so one pixel alone
    // would show a quarter of it.
    qreal sum = 0;
    for (int dy = -1; dy <= 0; ++dy) {
        for (int dx = -1; dx <= 0; ++dx)
            sum += pixel_probe::alphaAt(image, x + dx, y + dy);
    }
    return sum;
}

// Models two glows at 20 % and 80 % of the width, at half height. Each falls in a straight line
// from 0.055 at its centre to 0 at a distance of 210. At (305.5, 150.5) in a 1000 × 300 area the
// left one is 105.5 away and gives 0.055 × 0.498 = 0.027; the right one is out of reach.
qreal glowAlpha(QSizeF area, QPointF pixelCentre) {
    const auto glow = [&](QPointF centre) {
        const qreal distance = QLineF(centre, pixelCentre).length();
        return 0.055 * std::max<qreal>(0, 1 - distance / 210);
    };
    const qreal left = glow(QPointF(0.2 * area.width(), 0.5 * area.height()));
    const qreal right = glow(QPointF(0.8 * area.width(), 0.5 * area.height()));
    // The right glow is painted over the left one, so the left adds just what the right lets
    // through.
    return right + left * (1 - right);
}

// The share of a blurred straight edge at z standard deviations inside it: 0.5 on the edge, about
// 0.84 one inside and 0.023 two outside.
qreal normalCdf(qreal z) {
    return 0.5 * std::erfc(-z / std::sqrt(2.0));
}

// Sets what every card test needs and leaves the highlights, focus ring and interactivity to the
// caller.
std::unique_ptr<PlateSurface> plate(QColor card, QColor foreground, QSize size = kCard) {
    auto item = std::make_unique<PlateSurface>();
    item->setSize(size);
    item->setCardColor(card);
    item->setForegroundColor(foreground);
    return item;
}

}  // namespace

class PaintingRenderTest : public QObject {
    Q_OBJECT

  private slots:
    // The file outline.

    void fileOutlineCutsAndRoundsItsCorners_data() {
        QTest::addColumn<QSizeF>("size");
        QTest::newRow("card") << QSizeF(238, 294);
        QTest::newRow("narrow") << QSizeF(120, 160);
        QTest::newRow("wide") << QSizeF(400.5, 210);
    }

    void fileOutlineCutsAndRoundsItsCorners() {
        QFETCH(QSizeF, size);
        const qreal w = size.width();
        const qreal h = size.height();
        const QPainterPath outline = FileShape::outline(size);

        QCOMPARE(outline.boundingRect(), QRectF(QPointF(0, 0), size));
        // The path starts and ends at the same point, 18 along the top edge, so the outline is
        // closed.
        QCOMPARE(outline.elementAt(0), QPointF(18, 0));
        QCOMPARE(outline.currentPosition(), QPointF(18, 0));

        // The top right corner is cut away, while one pixel below the end of the fold, at y = 35,
        // the card reaches its right edge.
        QVERIFY(!outline.contains(QPointF(w - 1, 1)));
        QVERIFY(outline.contains(QPointF(w - 1, 35)));
        QVERIFY(!outline.contains(QPointF(1, 1)));
        // The fold is the straight line from (w - 34, 0) to (w, 34).
        QVERIFY(outline.contains(QPointF(w - 17.2, 17.2)));
        // The fold line is at y = x - (w - 34). The point before lies 0.4 below that line and is
        // inside; this one lies 0.4 above it and is outside.
        QVERIFY(!outline.contains(QPointF(w - 16.8, 16.8)));

        // Quadratic corners pass through the point a quarter of the way in on both axes, which a
        // circular arc of the same reach would not.
        const QPointF throughPoints[] = {{4.5, 4.5}, {w - 4.5, h - 4.5}, {4.5, h - 4.5}};
        // A quadratic curve between (18, 0) and (0, 18) with its control point in the corner
        // passes through 18 / 4 = 4.5 on both axes. A circular arc would pass through 18 × (1 -
        // 0.707) = 5.3, and the inner probe at 4.65 would fall outside it. The top right is left
        // out because the fold replaces it.
        for (const QPointF through : throughPoints) {
            // Points from the corner towards the middle of the card, so one addition and one
            // subtraction give the probes on either side of the curve.
            const QPointF inward(through.x() < w / 2 ? 0.15 : -0.15,
                                 through.y() < h / 2 ? 0.15 : -0.15);
            QVERIFY2(outline.contains(through + inward), qPrintable(QString::number(through.x())));
            QVERIFY2(!outline.contains(through - inward), qPrintable(QString::number(through.x())));
        }
    }

    // Orbit geometry.

    void orbitCentreSitsOnTheButtonCentre_data() {
        QTest::addColumn<qreal>("width");
        QTest::addColumn<bool>("compact");
        QTest::addColumn<QPointF>("centre");
        QTest::newRow("wide") << 270.0 << false << QPointF(135, 118);
        QTest::newRow("compact") << 240.0 << true << QPointF(120, 77);
        // The centre is half the width, 333.5 / 2 = 166.75, without rounding to a pixel; the
        // height depends on compact alone.
        QTest::newRow("forced third") << 333.5 << false << QPointF(166.75, 118);
    }

    void orbitCentreSitsOnTheButtonCentre() {
        QFETCH(qreal, width);
        QFETCH(bool, compact);
        QFETCH(QPointF, centre);
        QCOMPARE(orbitCentre(width, compact), centre);
    }

    void arcsStartWhereTheMotionPutsThem_data() {
        QTest::addColumn<int>("arc");
        QTest::addColumn<qreal>("progress");
        QTest::addColumn<qreal>("degrees");
        QTest::addColumn<qreal>("radius");
        // The first arc rests at the top, 270 degrees. Each further one starts 129.6 degrees on,
        // so the second is at 399.6 - 360 = 39.6 and the third at 169.2, and the radius grows by
        // 25 per arc.
        QTest::newRow("first at rest") << 0 << 0.0 << 270.0 << 57.0;
        QTest::newRow("second at rest") << 1 << 0.0 << 39.6 << 82.0;
        QTest::newRow("third at rest") << 2 << 0.0 << 169.2 << 107.0;
        // Progress counts whole turns, so a quarter adds 90 degrees and 270 comes round to 0.
        QTest::newRow("first after a quarter") << 0 << 0.25 << 0.0 << 57.0;
        QTest::newRow("second after half") << 1 << 0.5 << 219.6 << 82.0;
        QTest::newRow("third after a full turn") << 2 << 1.0 << 169.2 << 107.0;
    }

    void arcsStartWhereTheMotionPutsThem() {
        QFETCH(int, arc);
        QFETCH(qreal, progress);
        QFETCH(qreal, degrees);
        QFETCH(qreal, radius);
        QVERIFY2(std::abs(normalisedDegrees(arcStartAngle(arc, progress)) - degrees) < 1e-9,
                 qPrintable(QString::number(normalisedDegrees(arcStartAngle(arc, progress)))));
        QCOMPARE(arcRadius(arc), radius);
    }

    void arcAnglesConvertToQtsTurningSense_data() {
        QTest::addColumn<qreal>("start");
        QTest::addColumn<qreal>("sweep");
        QTest::addColumn<int>("qtStart");
        QTest::addColumn<int>("qtSpan");
        // Qt counts 1/16 degree counter-clockwise: the top of the circle is +90 degrees there.
        QTest::newRow("from the top") << -M_PI / 2 << 0.42 << 90 * 16 << -385;
        QTest::newRow("from the right") << 0.0 << M_PI / 2 << 0 << -90 * 16;
        QTest::newRow("from the bottom") << M_PI / 2 << 0.42 << -90 * 16 << -385;
        // 0.1 rad is 5.73 degrees or 91.7 sixteenths, so -92 shows that the span is rounded and
        // not cut off. The start becomes -180 degrees: the sign is turned round without being
        // brought into a positive range.
        QTest::newRow("from the left") << M_PI << 0.1 << -180 * 16 << -92;
    }

    void arcAnglesConvertToQtsTurningSense() {
        QFETCH(qreal, start);
        QFETCH(qreal, sweep);
        QFETCH(int, qtStart);
        QFETCH(int, qtSpan);
        const QtArcAngles angles = qtArcAngles(start, sweep);
        QCOMPARE(angles.start, qtStart);
        QCOMPARE(angles.span, qtSpan);
    }

    void orbitRepaintsOnlyWhenAFieldDiffers_data() {
        QTest::addColumn<OrbitPainter>("previous");
        QTest::addColumn<OrbitPainter>("next");
        QTest::addColumn<bool>("repaint");
        const OrbitPainter base{0.25, true, false, true, kCoral};
        // Copies the base and changes one field, so that a repaint in a row can come from that
        // field alone.
        const auto with = [&base](auto change) {
            OrbitPainter changed = base;
            change(changed);
            return changed;
        };
        QTest::newRow("equal") << base << base << false;
        QTest::newRow("progress") << base << with([](auto& o) { o.progress = 0.5; }) << true;
        // A double near 0.25 can hold a step of 1e-15, but a fuzzy comparison would take both for
        // equal. The row demands an exact one.
        QTest::newRow("tiny progress step")
            << base << with([](auto& o) { o.progress = 0.25 + 1e-15; }) << true;
        QTest::newRow("active") << base << with([](auto& o) { o.active = false; }) << true;
        QTest::newRow("compact") << base << with([](auto& o) { o.compact = true; }) << true;
        QTest::newRow("busy") << base << with([](auto& o) { o.busy = false; }) << true;
        QTest::newRow("accent") << base << with([](auto& o) { o.accent = kLavender; }) << true;
        QTest::newRow("share told") << base << with([](auto& o) { o.share = 0.3; }) << true;
        QTest::newRow("share grows") << with([](auto& o) { o.share = 0.3; })
                                     << with([](auto& o) { o.share = 0.31; }) << true;
        QTest::newRow("NaN after a number")
            << base << with([](auto& o) { o.progress = kNaN; }) << true;
        // Two NaNs are unequal, so this must repaint although both painters were made the same
        // way.
        QTest::newRow("NaN after NaN") << with([](auto& o) { o.progress = kNaN; })
                                       << with([](auto& o) { o.progress = kNaN; }) << true;
    }

    void orbitRepaintsOnlyWhenAFieldDiffers() {
        QFETCH(OrbitPainter, previous);
        QFETCH(OrbitPainter, next);
        QFETCH(bool, repaint);
        // The newer painter is asked and the older one is the argument, which is the order of the
        // two columns.
        QCOMPARE(next.shouldRepaint(previous), repaint);
    }

    // Orbit drawing.

    void arcsTurnClockwiseFromTheirDots_data() {
        QTest::addColumn<int>("arc");
        QTest::addColumn<qreal>("progress");
        QTest::addColumn<bool>("compact");
        for (int arc = 0; arc < kOrbitArcCount; ++arc) {
            // Each arc is tried at rest in the wide layout and half a turn on in the compact one,
            // which covers the shift of the centre as well.
            QTest::addRow("arc %d at rest", arc) << arc << 0.0 << false;
            QTest::addRow("arc %d half a turn on, compact", arc) << arc << 0.5 << true;
        }
    }

    void arcsTurnClockwiseFromTheirDots() {
        QFETCH(int, arc);
        QFETCH(qreal, progress);
        QFETCH(bool, compact);
        const QSize canvas(270, 300);
        const QImage image = paintOrbit({progress, true, compact, true, kCoral}, canvas);
        const QPointF centre = orbitCentre(canvas.width(), compact);
        const qreal radius = arcRadius(arc);
        const qreal start = arcStartAngle(arc, progress);
        // The probes lie half a sweep to either side of the dot: ahead is the middle of the arc,
        // behind is the bare ring. An arc drawn in the wrong sense would swap the two.
        const qreal halfSweep = kOrbitArcSweep / 2;

        // Arc at 0.65 over a ring at 0.13 at most; rings, ticks and the outer ring stay far below.
        const qreal ahead =
            pixel_probe::peakAlphaNear(image, onCircle(centre, radius, start + halfSweep));
        const qreal behind =
            pixel_probe::peakAlphaNear(image, onCircle(centre, radius, start - halfSweep));
        QVERIFY2(ahead > 0.55, qPrintable(QString::number(ahead)));
        QVERIFY2(behind < 0.35, qPrintable(QString::number(behind)));
        const qreal dot = pixel_probe::peakAlphaNear(image, onCircle(centre, radius, start), 0);
        // An arc at 0.65 over a ring at 0.13 comes to 0.65 + 0.13 × 0.35 = 0.6955. The limit of
        // 0.7 is just above that, so the arc's own start is not taken for a dot.
        QVERIFY2(dot > 0.7, qPrintable(QString::number(dot)));
    }

    void inactiveOrbitHasNoArcsOrDots() {
        const QSize canvas(270, 300);
        // Busy stays true here, so it is the inactive state alone that has to hide the arcs and
        // dots.
        const QImage image = paintOrbit({0, false, false, true, kCoral}, canvas);
        const QPointF centre = orbitCentre(canvas.width(), false);
        for (int arc = 0; arc < kOrbitArcCount; ++arc) {
            const qreal start = arcStartAngle(arc, 0);
            const qreal middle = pixel_probe::peakAlphaNear(
                image, onCircle(centre, arcRadius(arc), start + kOrbitArcSweep / 2));
            const qreal dot =
                pixel_probe::peakAlphaNear(image, onCircle(centre, arcRadius(arc), start), 0);
            QVERIFY2(middle < 0.3, qPrintable(QString::number(middle)));
            QVERIFY2(dot < 0.3, qPrintable(QString::number(dot)));
        }
    }

    void orbitHairlinesHaveTheirOpacities_data() {
        QTest::addColumn<bool>("active");
        QTest::addColumn<bool>("compact");
        QTest::addColumn<bool>("alongColumn");
        QTest::addColumn<int>("fixed");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<qreal>("opacity");
        // Wide canvas 270 wide: centre (135, 118); compact: (135, 77).
        for (const bool active : {true, false}) {
            // Each scan runs five pixels to both sides of where the line should be. The middle
            // ring's top is at 118 - 82 = 36, hence 31 to 41; the compact inner ring's bottom is
            // at 77 + 57 = 134, hence 129 to 139.
            const char* state = active ? "active" : "inactive";
            QTest::addRow("%s middle ring at the top", state)
                << active << false << true << 135 << 31 << 41 << (active ? 0.13 : 0.07);
            QTest::addRow("%s inner ring at the bottom, compact", state)
                << active << true << true << 135 << 129 << 139 << (active ? 0.13 : 0.07);
            QTest::addRow("%s left axis line", state)
                << active << false << true << 10 << 113 << 123 << (active ? 0.3 : 0.12);
            QTest::addRow("%s right axis line, compact", state)
                << active << true << true << 260 << 72 << 82 << (active ? 0.3 : 0.12);
            // The one scan along a row: y stays at 224, which is 106 below the centre, and x
            // crosses the tick at 135.
            QTest::addRow("%s tick straight down", state)
                << active << false << false << 224 << 130 << 140 << 0.18;
            QTest::addRow("%s no axis inside the rings", state)
                << active << false << true << 35 << 113 << 123 << 0.0;
            // In the wide layout the inner ring's bottom would be at 118 + 57 = 175. From the
            // compact centre that spot is 98 away, between the radii 82 and 107, so it must be
            // empty.
            QTest::addRow("%s no ring where the wide one would be, compact", state)
                << active << true << true << 135 << 170 << 180 << 0.0;
        }
    }

    void orbitHairlinesHaveTheirOpacities() {
        QFETCH(bool, active);
        QFETCH(bool, compact);
        QFETCH(bool, alongColumn);
        QFETCH(int, fixed);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(qreal, opacity);
        const QImage image = paintOrbit({0, active, compact, false, kCoral}, QSize(270, 300));
        const qreal measured = strokeOpacity(image, alongColumn, fixed, from, to, 0.7);
        // A fifth of the value plus 0.01 allows for antialiasing yet keeps the states apart:
        // around 0.13 it is 0.036, while the inactive ring at 0.07 is 0.06 away. Where nothing is
        // expected, 0.01 is all that is allowed.
        QVERIFY2(std::abs(measured - opacity) <= 0.2 * opacity + 0.01,
                 qPrintable(QStringLiteral("%1 instead of %2").arg(measured).arg(opacity)));
    }

    // The station's backdrop.

    void backdropDotsStopBeforeTheEdges_data() {
        QTest::addColumn<QSize>("size");
        // 130 = 15 + 5 * 23 and 84 = 15 + 3 * 23: a dot there would sit exactly on the edge.
        QTest::newRow("edge on the grid") << QSize(130, 84);
        QTest::newRow("edge just past the grid") << QSize(131, 85);
    }

    void backdropDotsStopBeforeTheEdges() {
        QFETCH(QSize, size);
        StationBackdrop backdrop;
        backdrop.setSize(size);
        // The image is 12 larger than the item in both directions, so a dot drawn on or past the
        // edge has room to show.
        const QImage image = pixel_probe::render(backdrop, size + QSize(12, 12));
        // Visits the same grid points for both sizes, those on the far edges included; `expected`
        // then decides which of them must have a dot.
        for (int x = 15; x <= 130; x += 23) {
            for (int y = 15; y <= 84; y += 23) {
                // Strictly less: at width 130 the point x = 130 must stay empty, at width 131 it
                // must have its dot.
                const bool expected = x < size.width() && y < size.height();
                // Against the glow just up and to the left, where no dot lies.
                const qreal signal = blockAlpha(image, x, y) - blockAlpha(image, x - 11, y - 11);
                const QString where = QStringLiteral("dot (%1, %2): %3").arg(x).arg(y).arg(signal);
                if (expected) {
                    QVERIFY2(signal > 0.04 && signal < 0.11, qPrintable(where));
                } else {
                    QVERIFY2(signal < 0.01, qPrintable(where));
                }
            }
        }
        // Nothing at all beyond the item's own area.
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // Inside its area the item may draw what it likes; just the margin has to be fully
                // transparent.
                if (x < size.width() && y < size.height()) continue;
                QVERIFY2(qAlpha(image.pixel(x, y)) == 0,
                         qPrintable(QStringLiteral("(%1, %2)").arg(x).arg(y)));
            }
        }
    }

    void backdropGlowsFadeOverAFixedRadius_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("pixel");
        // Consulted just where the expected alpha is above 0.04. In fainter rows, such as the one
        // between the glows, its value has no effect.
        QTest::addColumn<bool>("coral");
        QTest::newRow("coral centre") << QSize(1000, 300) << QPoint(200, 150) << true;
        QTest::newRow("coral halfway") << QSize(1000, 300) << QPoint(305, 150) << true;
        QTest::newRow("coral near the rim") << QSize(1000, 300) << QPoint(205, 285) << true;
        QTest::newRow("between the glows") << QSize(1000, 300) << QPoint(430, 150) << false;
        QTest::newRow("lavender centre") << QSize(1000, 300) << QPoint(800, 150) << false;
        QTest::newRow("lavender above") << QSize(1000, 300) << QPoint(800, 60) << false;
        QTest::newRow("short card, coral") << QSize(500, 100) << QPoint(100, 10) << true;
        // The centres are at 100 and 400, about 150 from this pixel on either side, so both glows
        // add to it: 0.0159 + 0.0156 × 0.984 = 0.031.
        QTest::newRow("short card, overlap") << QSize(500, 100) << QPoint(250, 50) << true;
    }

    void backdropGlowsFadeOverAFixedRadius() {
        QFETCH(QSize, size);
        QFETCH(QPoint, pixel);
        QFETCH(bool, coral);
        StationBackdrop backdrop;
        backdrop.setSize(size);
        const QImage image = pixel_probe::render(backdrop, size);
        // Half a pixel is added because the colour of a pixel stands for its centre, not for its
        // upper left corner.
        const qreal expected = glowAlpha(size, QPointF(pixel) + QPointF(0.5, 0.5));
        const QColor actual = image.pixelColor(pixel);
        // The peak of 0.055 is just 14 steps of 255, so the tolerance is given in such steps: one
        // and a half.
        QVERIFY2(
            std::abs(actual.alphaF() - expected) <= 1.5 / 255,
            qPrintable(QStringLiteral("alpha %1, expected %2").arg(actual.alphaF()).arg(expected)));
        // Only near a centre is there alpha enough to tell the hue.
        if (expected > 0.04) QCOMPARE(actual.red() > actual.blue(), coral);
    }

    // The archive card's surface.

    void plateIsCutToTheFileOutline_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("card") << kCard;
        QTest::newRow("squeezed") << QSize(150, 200);
    }

    void plateIsCutToTheFileOutline() {
        QFETCH(QSize, size);
        auto item = plate(kPeach, kOnCoral, size);
        // The ring follows the outline closely, so it is switched on to show that it does not
        // spill into the cut corners either.
        item->setFocusRing(true);
        const QImage image = pixel_probe::render(*item, size);
        const int w = size.width();
        QCOMPARE(qAlpha(image.pixel(w - 1, 1)), 0);
        QCOMPARE(qAlpha(image.pixel(1, 1)), 0);
        QCOMPARE(qAlpha(image.pixel(1, size.height() - 2)), 0);
        PROBE_COLOUR(image, w / 2, size.height() / 2, kPeach);
        // Just below the fold, which ends at y = 34, and far enough in to miss the focus ring: the
        // card is whole again here.
        PROBE_COLOUR(image, w - 6, 40, kPeach);
    }

    void plateFoldsItsCorner_data() {
        QTest::addColumn<QColor>("card");
        QTest::addColumn<QColor>("foreground");
        QTest::addColumn<int>("fromRight");
        QTest::addColumn<int>("y");
        QTest::addColumn<bool>("onFlap");
        const struct {
            const char* look;
            QColor card;
            QColor foreground;
        } looks[] = {{"source", kPeach, kOnCoral},
                     {"pending", kPendingCard, kMutedInk},
                     {"ready", kLavender, kOnCoral}};
        for (const auto& look : looks) {
            // Adds one probe for the current look. `fromRight` is measured from the right edge,
            // where the fold is.
            const auto row = [&](const char* where, int fromRight, int y, bool onFlap) {
                QTest::addRow("%s, %s", look.look, where)
                    << look.card << look.foreground << fromRight << y << onFlap;
            };
            // At 8 from the right the fold line is at y = 26, so y = 28 is barely on the flap. The
            // flap reaches 34 in from the right and 34 down; the other probes sit just within or
            // just outside those limits, and the one at (33, 33) in the rounded corner shows the
            // card.
            row("under the fold", 8, 28, true);
            row("left edge of the flap", 33, 20, true);
            row("rounded corner of the flap", 33, 33, false);
            row("below the flap", 10, 36, false);
            row("left of the flap", 36, 20, false);
        }
    }

    void plateFoldsItsCorner() {
        QFETCH(QColor, card);
        QFETCH(QColor, foreground);
        QFETCH(int, fromRight);
        QFETCH(int, y);
        QFETCH(bool, onFlap);
        auto item = plate(card, foreground);
        const QImage image = pixel_probe::render(*item);
        // The flap is the foreground at 12 % over the card, so each look gets a shade of its own
        // rather than one fixed colour.
        const QColor expected = onFlap ? blend(card, translucent(foreground, 0.12)) : card;
        PROBE_COLOUR(image, kCard.width() - fromRight, y, expected);
    }

    void plateHighlightsOnlyWhenInteractive_data() {
        QTest::addColumn<bool>("interactive");
        QTest::addColumn<bool>("hovered");
        QTest::addColumn<bool>("keyboardFocus");
        QTest::addColumn<QColor>("expected");
        const QColor hover = blend(kPeach, translucent(Qt::white, 0.06));
        const QColor focus = blend(kPeach, translucent(Qt::white, 0.18));
        QTest::newRow("at rest") << true << false << false << kPeach;
        QTest::newRow("hovered") << true << true << false << hover;
        QTest::newRow("focused") << true << false << true << focus;
        // The focus tint lies over the hovered colour; the two are not added. For blue, 165
        // becomes 170.4 with 6 % white and then 185.6 with 18 % more, where a single 24 % would
        // give 186.6.
        QTest::newRow("hovered and focused")
            << true << true << true << blend(hover, translucent(Qt::white, 0.18));
        QTest::newRow("hovered, disabled") << false << true << false << kPeach;
        QTest::newRow("focused, disabled") << false << false << true << kPeach;
    }

    void plateHighlightsOnlyWhenInteractive() {
        QFETCH(bool, interactive);
        QFETCH(bool, hovered);
        QFETCH(bool, keyboardFocus);
        QFETCH(QColor, expected);
        auto item = plate(kPeach, kOnCoral);
        item->setInteractive(interactive);
        item->setHovered(hovered);
        item->setKeyboardFocus(keyboardFocus);
        const QImage image = pixel_probe::render(*item);
        // Two places far apart, as a highlight has to cover the card evenly.
        PROBE_COLOUR(image, 119, 150, expected);
        PROBE_COLOUR(image, 40, 260, expected);
    }

    void plateFocusRingRunsAlongTheEdge_data() {
        QTest::addColumn<bool>("focusRing");
        QTest::addColumn<QPoint>("pixel");
        QTest::addColumn<bool>("ring");
        for (const bool focusRing : {true, false}) {
            const char* state = focusRing ? "ring" : "no ring";
            // On the edge the ring is expected exactly when it is switched on, so the "no ring"
            // rows check that the same pixels show the card.
            QTest::addRow("%s, left edge", state) << focusRing << QPoint(1, 150) << focusRing;
            QTest::addRow("%s, inside the left edge", state)
                << focusRing << QPoint(2, 150) << focusRing;
            // The ring is 3 pixels wide, 0 to 2 from the edge. On the far sides that makes 292 of
            // 294 rows and 236 of 238 columns part of it, while index 3 is card again.
            QTest::addRow("%s, top edge", state) << focusRing << QPoint(119, 0) << focusRing;
            QTest::addRow("%s, bottom edge", state) << focusRing << QPoint(119, 292) << focusRing;
            QTest::addRow("%s, right edge", state) << focusRing << QPoint(236, 150) << focusRing;
            QTest::addRow("%s, just past its width", state) << focusRing << QPoint(3, 150) << false;
            QTest::addRow("%s, just below the top edge", state)
                << focusRing << QPoint(119, 3) << false;
            QTest::addRow("%s, card middle", state) << focusRing << QPoint(119, 150) << false;
        }
    }

    void plateFocusRingRunsAlongTheEdge() {
        QFETCH(bool, focusRing);
        QFETCH(QPoint, pixel);
        QFETCH(bool, ring);
        auto item = plate(kPendingCard, kMutedInk);
        item->setFocusRing(focusRing);
        const QImage image = pixel_probe::render(*item);
        PROBE_COLOUR(image, pixel.x(), pixel.y(), ring ? kInk : kPendingCard);
    }

    // Soft shadows.

    void boxRadiiAddUpToTheGaussian_data() {
        QTest::addColumn<qreal>("sigma");
        // Odd whole widths cannot come close below a few pixels; the shadows use 14 to 22.
        for (const qreal sigma : {6.0, 7.5, 14.0, 16.0, 20.0, 22.0}) {
            QTest::addRow("sigma %g", sigma) << sigma;
        }
    }

    void boxRadiiAddUpToTheGaussian() {
        QFETCH(qreal, sigma);
        // A box of width w has the variance (w² - 1) / 12, for example 2 for radius 2 and width 5.
        // Blurring with one box after the other adds the variances, so the root of the sum is the
        // sigma of the combined blur.
        qreal variance = 0;
        for (const int radius : gaussianBoxRadii(sigma)) {
            const qreal width = 2 * radius + 1;
            variance += (width * width - 1) / 12;
        }
        // Widths are odd whole numbers and cannot hit each sigma exactly; 5 % is 0.7 for a sigma
        // of 14.
        QVERIFY2(std::abs(std::sqrt(variance) - sigma) < 0.05 * sigma,
                 qPrintable(QString::number(std::sqrt(variance))));
    }

    void shadowEdgesFollowAGaussianProfile_data() {
        QTest::addColumn<qreal>("padding");
        QTest::addColumn<qreal>("spread");
        QTest::addColumn<QPointF>("offset");
        QTest::addColumn<qreal>("blur");
        QTest::newRow("plain") << 70.0 << 0.0 << QPointF() << 20.0;
        QTest::newRow("card at rest") << 80.0 << 0.0 << QPointF(0, 20) << 28.0;
        QTest::newRow("card lifted") << 80.0 << 0.0 << QPointF(0, 20) << 40.0;
        QTest::newRow("spread") << 80.0 << 4.0 << QPointF() << 44.0;
        QTest::newRow("sideways") << 70.0 << 0.0 << QPointF(-6.5, 0) << 12.0;
    }

    void shadowEdgesFollowAGaussianProfile() {
        QFETCH(qreal, padding);
        QFETCH(qreal, spread);
        QFETCH(QPointF, offset);
        QFETCH(qreal, blur);
        SoftShadow shadow;
        shadow.setSize(QSizeF(340, 340));
        shadow.setPadding(padding);
        shadow.setSpread(spread);
        shadow.setOffset(offset);
        shadow.setBlur(blur);
        shadow.setColor(Qt::black);
        const QImage image = pixel_probe::render(shadow);

        // The blur value is twice the standard deviation, so 28 means a sigma of 14.
        const qreal sigma = blur / 2;
        // The upper left corner of the shape that casts the shadow: the padding moves it in, the
        // spread moves it out again and the offset shifts it. Padding 80 with offset (0, 20) gives
        // (80, 100); with a spread of 4 and no offset it is (76, 76).
        const QPointF edge = QPointF(padding - spread, padding - spread) + offset;
        // Scans through the middle of the shifted shape. There the other edges are more than four
        // sigma away and do not disturb the profile of the one being measured.
        const int row = 170 + qRound(offset.y());
        const int column = 170 + qRound(offset.x());
        // From two sigma outside the edge to two inside it.
        for (const qreal k : {-2.0, -1.0, 0.0, 1.0, 2.0}) {
            const int x = qRound(edge.x() + k * sigma);
            const int y = qRound(edge.y() + k * sigma);
            // Uses the pixel really read, after rounding, and its centre. With the edge at 70 and
            // sigma 10, k = 1 reads x = 80, which is 1.05 sigma inside and expects 0.853.
            const qreal expectedX = normalCdf((x + 0.5 - edge.x()) / sigma);
            const qreal expectedY = normalCdf((y + 0.5 - edge.y()) / sigma);
            const qreal left = pixel_probe::alphaAt(image, x, row);
            const qreal top = pixel_probe::alphaAt(image, column, y);
            QVERIFY2(std::abs(left - expectedX) < 0.03,
                     qPrintable(QStringLiteral("left edge at %1: %2, expected %3")
                                    .arg(x)
                                    .arg(left)
                                    .arg(expectedX)));
            QVERIFY2(std::abs(top - expectedY) < 0.03,
                     qPrintable(QStringLiteral("top edge at %1: %2, expected %3")
                                    .arg(y)
                                    .arg(top)
                                    .arg(expectedY)));
        }
    }

    void shadowTakesItsColourAndOpacity_data() {
        QTest::addColumn<QColor>("color");
        QTest::newRow("card shadow") << translucent(Qt::black, 0.24);
        QTest::newRow("core at rest") << translucent(kCoral, 0.15);
        QTest::newRow("core hovered") << translucent(kLavender, 0.3);
    }

    void shadowTakesItsColourAndOpacity() {
        QFETCH(QColor, color);
        SoftShadow shadow;
        shadow.setSize(QSizeF(300, 300));
        shadow.setPadding(60);
        shadow.setBlur(32);
        shadow.setColor(color);
        const QImage image = pixel_probe::render(shadow);
        // 90 from each edge of the shape, more than five sigma at blur 32, so the blur takes
        // nothing away and the full colour shows.
        const QColor middle = image.pixelColor(150, 150);
        QVERIFY2(std::abs(middle.alpha() - color.alpha()) <= 1,
                 qPrintable(pixel_probe::describe(middle)));
        // Premultiplied storage leaves little precision at low alpha.
        PROBE_COLOUR_WITHIN(image, 150, 150, translucent(color, middle.alphaF()), 6);
        // Nearly 58 outside the shape, more than three and a half sigma: the shadow has faded to
        // nothing before the item's edge could cut it off.
        QCOMPARE(qAlpha(image.pixel(2, 150)), 0);
    }

    void shadowCornersFollowTheRadius_data() {
        QTest::addColumn<qreal>("cornerRadius");
        QTest::addColumn<bool>("cornerCovered");
        QTest::newRow("square") << 0.0 << true;
        // The shape is 90 wide, so a radius of 45 turns it into a circle.
        QTest::newRow("circle") << 45.0 << false;
    }

    void shadowCornersFollowTheRadius() {
        QFETCH(qreal, cornerRadius);
        QFETCH(bool, cornerCovered);
        SoftShadow shadow;
        shadow.setSize(QSizeF(130, 130));
        shadow.setPadding(20);  // caster (20, 20)-(110, 110)
        shadow.setCornerRadius(cornerRadius);
        // A sigma of 1 keeps the edge sharp enough to tell a square corner from a round one.
        shadow.setBlur(2);
        shadow.setColor(Qt::black);
        const QImage image = pixel_probe::render(shadow);
        // 4.5 inside both edges of the square, hence fully covered. From the circle's centre at
        // (65, 65) it is 57 away, 12 beyond the radius, hence empty.
        const qreal corner = pixel_probe::alphaAt(image, 24, 24);
        QVERIFY2(cornerCovered ? corner > 0.95 : corner < 0.05,
                 qPrintable(QString::number(corner)));
        // 2.5 below the middle of the top edge, which both shapes share. This shows that an empty
        // corner comes from the rounding and not from a shadow that is missing altogether.
        QVERIFY(pixel_probe::alphaAt(image, 65, 22) > 0.95);
    }
};

QTEST_MAIN(PaintingRenderTest)
#include "painting_render_test.moc"
