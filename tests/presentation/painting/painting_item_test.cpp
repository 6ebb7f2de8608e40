/*
 * Checks when the painted items draw again, how the transformation core's motion value moves, how
 * a card's press ripple grows and fades, and that QML can create the items. A repaint test puts a
 * Counted item on a Stage, draws one frame to reach a count of 1, applies the change from its data
 * row and draws a second frame; the count then tells whether a new texture was asked for. Motion
 * tests steer a LoneCore through its CoreState and read the value back, and ripple tests render a
 * PlateSurface without a window and compare pixels. Where ManualAnimationDriver is used, it is
 * created before the animated object, and a start gets a zero or short step of its own before time
 * is measured.
 */
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSignalSpy>
#include <QtTest>
#include <functional>
#include <limits>
#include <memory>

#include "assets/palette.h"
#include "presentation/painting/orbit_layer.h"
#include "presentation/painting/painting_types.h"
#include "presentation/painting/plate_surface.h"
#include "presentation/painting/soft_shadow.h"
#include "presentation/painting/station_backdrop.h"
#include "presentation/screen_loader.h"
#include "presentation/station_state.h"
#include "tests/presentation/painting/manual_animation_driver.h"
#include "tests/presentation/painting/pixel_probe.h"

using namespace brenmoor::presentation;
namespace palette = brenmoor::palette;
using pixel_probe::blend;
using pixel_probe::translucent;

namespace {

const QColor kCoral(palette::coral);
const QColor kLavender(palette::lavender);
const QColor kPeach(0xFFFFC0A5);
const QColor kOnCoral(palette::onCoral);

// Counts how often the scene graph asks the item for a new texture.
template <typename Item>
class Counted : public Item {
  public:
    int paints = 0;

    // Counts first and then forwards, so the item still draws its real content. Moving or fading
    // an item reuses the texture it has and does not come through here.
    void paint(QPainter* painter) override {
        ++paints;
        Item::paint(painter);
    }
};

// A shown window whose frames the test renders one at a time.
class Stage {
  public:
    // The window is large enough for the biggest item placed in it, the 358 × 414 shadow, and for
    // a second item below a 200 high backdrop.
    Stage() {
        window_.resize(500, 500);
        window_.show();
    }

    // Call this after adding the items and before the first renderFrame(), so that the counting
    // starts from a window that is really on screen.
    bool exposed() { return QTest::qWaitForWindowExposed(&window_); }
    QQuickItem* root() { return window_.contentItem(); }
    // grabWindow() renders the scene before it returns, so pending updates are painted by then.
    // The picture itself is dropped; several updates made since the last frame end in one paint.
    void renderFrame() { window_.grabWindow(); }

    template <typename Item>
    Counted<Item>* add(QSizeF size) {
        auto* item = new Counted<Item>();
        item->setParentItem(root());
        item->setSize(size);
        return item;
    }

  private:
    QQuickWindow window_;
};

using BackdropChange = std::function<void(QQuickItem& backdrop, QQuickItem& neighbour)>;
using LayerChange = std::function<void(OrbitLayer&)>;
using ShadowChange = std::function<void(SoftShadow&)>;

// NaN is unequal to itself, so a setter that skips equal values takes a second NaN for a change as
// well.
constexpr qreal kNaN = std::numeric_limits<qreal>::quiet_NaN();

// The transformation core on its own, given a state the test steers; it needs no window.
struct LoneCore {
    // Declared first and so destroyed last: the item is handed a pointer to this state, and the
    // item and its engine must be gone before it is.
    CoreState state{[] {}};
    QQmlEngine engine;
    std::unique_ptr<QQuickItem> item;

    // Must succeed before any other method is used, since they dereference the item unchecked.
    // Both a failed creation and a root that is no QQuickItem leave the pointer null and return
    // false; the component's errors go to the log. The state is passed as an initial property, so
    // bindings that read it find it there on their first evaluation.
    bool make() {
        addScreenModule(engine);
        QQmlComponent component(
            &engine, QUrl(QStringLiteral("qrc:/qt/qml/Brenmoor/TransformationCore.qml")));
        item.reset(qobject_cast<QQuickItem*>(component.createWithInitialProperties(
            {{QStringLiteral("coreState"), QVariant::fromValue(&state)}})));
        if (!item) qWarning("%s", qPrintable(component.errorString()));
        return item != nullptr;
    }
    // Reads by name through the meta-object, because the property belongs to the QML type. A
    // misspelt name would not fail here but give an invalid variant, which converts to 0.
    qreal value() const { return item->property("motionValue").toReal(); }
    // Searches the whole object tree under the core by objectName and gives null if no OrbitLayer
    // of that name exists.
    OrbitLayer* orbit() const { return item->findChild<OrbitLayer*>(QStringLiteral("orbit-layer")); }
    // Publishes a fresh Shown with just this field set, so each call also puts the other fields
    // back to their defaults.
    void setBusy(bool busy) {
        CoreState::Shown shown;
        shown.busy = busy;
        state.show(shown);
    }
};

}  // namespace

// Writes down the core's motion value each time it changes.
class MotionRecorder : public QObject {
    Q_OBJECT

  public:
    // The notify signal is looked up from the property's name, and the slot from a string, so
    // record() has to stay a declared slot with no arguments.
    explicit MotionRecorder(QQuickItem* core) : core_(core) {
        QQmlProperty(core, QStringLiteral("motionValue")).connectNotifySignal(this, SLOT(record()));
    }
    // In the order of the changes. A test clears it before a restart, so that first() is the first
    // value after that restart.
    QList<qreal> seen;

  public slots:
    void record() { seen << core_->property("motionValue").toReal(); }

  private:
    // Not owned; the core has to live as long as values are being recorded.
    QQuickItem* core_;
};

// Data columns hold their values as meta-types, so each function type used with addColumn and
// QFETCH is registered, at global scope as the macro requires.
Q_DECLARE_METATYPE(BackdropChange)
Q_DECLARE_METATYPE(LayerChange)
Q_DECLARE_METATYPE(ShadowChange)

class PaintingItemTest : public QObject {
    Q_OBJECT

  private slots:
    // Qt Test calls this once before the first test. The graphics API has to be chosen before a
    // window sets up its scene graph, which is too late inside Stage.
    void initTestCase() {
        // The software scene graph renders on this thread, so frames can be counted exactly.
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    }

    // Repaints.

    void backdropRepaintsOnlyForANewSize_data() {
        QTest::addColumn<BackdropChange>("change");
        QTest::addColumn<bool>("repaints");
        QTest::newRow("nothing") << BackdropChange([](QQuickItem&, QQuickItem&) {}) << false;
        QTest::newRow("moved") << BackdropChange([](QQuickItem& b, QQuickItem&) {
            b.setPosition(QPointF(30, 40));
        }) << false;
        QTest::newRow("faded") << BackdropChange([](QQuickItem& b, QQuickItem&) {
            b.setOpacity(0.5);
        }) << false;
        // Widening the neighbour from 50 to 51 makes the neighbour paint again, which must not
        // drag the backdrop along with it.
        QTest::newRow("neighbour repainted")
            << BackdropChange([](QQuickItem&, QQuickItem& n) { n.setWidth(n.width() + 1); })
            << false;
        // 300 × 200 is the size the test starts with, so this assignment changes nothing.
        QTest::newRow("same size again")
            << BackdropChange([](QQuickItem& b, QQuickItem&) { b.setSize(QSizeF(300, 200)); })
            << false;
        QTest::newRow("wider") << BackdropChange([](QQuickItem& b, QQuickItem&) {
            b.setWidth(320);
        }) << true;
        QTest::newRow("shorter") << BackdropChange([](QQuickItem& b, QQuickItem&) {
            b.setHeight(150);
        }) << true;
    }

    void backdropRepaintsOnlyForANewSize() {
        QFETCH(BackdropChange, change);
        QFETCH(bool, repaints);
        Stage stage;
        auto* backdrop = stage.add<StationBackdrop>(QSizeF(300, 200));
        auto* neighbour = stage.add<StationBackdrop>(QSizeF(50, 50));
        // Puts the neighbour below the backdrop, which ends at y = 200, so that neither covers the
        // other.
        neighbour->setY(300);
        QVERIFY(stage.exposed());
        stage.renderFrame();
        // This is the baseline for the last comparison. If showing the window has drawn a frame
        // already, the count is still 1, because nothing changed in between.
        QCOMPARE(backdrop->paints, 1);
        QCOMPARE(neighbour->paints, 1);

        change(*backdrop, *neighbour);
        stage.renderFrame();
        QCOMPARE(backdrop->paints, repaints ? 2 : 1);
    }

    void orbitLayerRepaintsOnlyForADifferentFrame_data() {
        QTest::addColumn<LayerChange>("change");
        QTest::addColumn<int>("paints");  // once at the start, once for each new frame
        // Repeats what the test has set up. It does not set compact, so this row also relies on
        // that being false from the start.
        QTest::newRow("same values") << LayerChange([](OrbitLayer& o) {
            o.setProgress(0.25);
            o.setActive(true);
            o.setCompact(false);
            o.setBusy(true);
            o.setAccent(kCoral);
        }) << 1;
        QTest::newRow("progress") << LayerChange([](OrbitLayer& o) { o.setProgress(0.26); }) << 2;
        QTest::newRow("active") << LayerChange([](OrbitLayer& o) { o.setActive(false); }) << 2;
        QTest::newRow("compact") << LayerChange([](OrbitLayer& o) { o.setCompact(true); }) << 2;
        QTest::newRow("busy") << LayerChange([](OrbitLayer& o) { o.setBusy(false); }) << 2;
        QTest::newRow("accent") << LayerChange([](OrbitLayer& o) { o.setAccent(kLavender); })
                                << 2;
        QTest::newRow("share") << LayerChange([](OrbitLayer& o) { o.setShare(0.3); }) << 2;
        QTest::newRow("NaN progress")
            << LayerChange([](OrbitLayer& o) { o.setProgress(kNaN); }) << 2;
        // A frame is drawn between the two: the second NaN must draw another.
        QTest::newRow("NaN progress again") << LayerChange([](OrbitLayer& o) {
            // Three paints in all: the first frame, the one grabbed here, and the one the test
            // renders afterwards. Without the grab both updates would merge into one frame and the
            // count would stop at 2.
            o.setProgress(kNaN);
            o.window()->grabWindow();
            o.setProgress(kNaN);
        }) << 3;
    }

    void orbitLayerRepaintsOnlyForADifferentFrame() {
        QFETCH(LayerChange, change);
        QFETCH(int, paints);
        Stage stage;
        auto* layer = stage.add<OrbitLayer>(QSizeF(270, 300));
        layer->setProgress(0.25);
        layer->setActive(true);
        layer->setBusy(true);
        layer->setAccent(kCoral);
        QVERIFY(stage.exposed());
        stage.renderFrame();
        QCOMPARE(layer->paints, 1);

        change(*layer);
        stage.renderFrame();
        QCOMPARE(layer->paints, paints);
    }

    void orbitLayerPaintsTheOrbitClippedToItself() {
        OrbitLayer layer;
        layer.setSize(QSizeF(270, 214));
        layer.setCompact(true);
        layer.setActive(true);
        layer.setBusy(true);
        layer.setAccent(kCoral);
        // The outer ring reaches above a compact layer; drawn 40 lower it would show there.
        const QPoint shift(0, 40);
        const QImage image = pixel_probe::render(layer, QSize(270, 300), shift);
        // (10, 77) is on the axis line to the left of the compact centre. Finding ink there proves
        // that the orbit was drawn at all; a blank image would pass the check below too.
        QVERIFY(pixel_probe::peakAlphaNear(image, QPointF(10, 77) + shift) > 0.05);
        for (int y = 0; y < shift.y(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                QCOMPARE(qAlpha(image.pixel(x, y)), 0);
        }
    }

    void shadowRepaintsForEachChangeOfItsLook_data() {
        QTest::addColumn<ShadowChange>("change");
        QTest::addColumn<bool>("repaints");
        // The same blur, offset and padding as in the test's set-up, so no setter has anything new
        // to draw.
        QTest::newRow("same values") << ShadowChange([](SoftShadow& s) {
            s.setBlur(28);
            s.setOffset(QPointF(0, 20));
            s.setPadding(60);
        }) << false;
        QTest::newRow("moved") << ShadowChange([](SoftShadow& s) { s.setX(12); }) << false;
        // A lift cross-fades two shadows by their opacity: nothing is blurred again.
        QTest::newRow("faded") << ShadowChange([](SoftShadow& s) { s.setOpacity(0.4); }) << false;
        // This row and those below each change one property that shapes the blurred picture, such
        // as the width from 358 to 350, and must cost exactly one more paint.
        QTest::newRow("blur") << ShadowChange([](SoftShadow& s) { s.setBlur(29.5); }) << true;
        QTest::newRow("colour") << ShadowChange([](SoftShadow& s) {
            s.setColor(translucent(kCoral, 0.3));
        }) << true;
        QTest::newRow("spread") << ShadowChange([](SoftShadow& s) { s.setSpread(4); }) << true;
        QTest::newRow("radius") << ShadowChange([](SoftShadow& s) { s.setCornerRadius(41); })
                                << true;
        QTest::newRow("offset") << ShadowChange([](SoftShadow& s) { s.setOffset(QPointF()); })
                                << true;
        QTest::newRow("padding") << ShadowChange([](SoftShadow& s) { s.setPadding(50); }) << true;
        QTest::newRow("size") << ShadowChange([](SoftShadow& s) { s.setWidth(350); }) << true;
    }

    void shadowRepaintsForEachChangeOfItsLook() {
        QFETCH(ShadowChange, change);
        QFETCH(bool, repaints);
        Stage stage;
        auto* shadow = stage.add<SoftShadow>(QSizeF(358, 414));
        shadow->setBlur(28);
        shadow->setOffset(QPointF(0, 20));
        shadow->setPadding(60);
        shadow->setCornerRadius(20);
        shadow->setColor(translucent(Qt::black, 0.24));
        QVERIFY(stage.exposed());
        stage.renderFrame();
        QCOMPARE(shadow->paints, 1);

        change(*shadow);
        stage.renderFrame();
        QCOMPARE(shadow->paints, repaints ? 2 : 1);
    }

    // Motion: the orbit's turn, an animation of the core's own, on the transformation core
    // alone with a state the test steers.

    void motionAdvancesOneTurnInSevenSeconds_data() {
        // The core first turns to `from`, then on by `elapsedMs`; `value` is the fraction of a
        // turn it should then show.
        QTest::addColumn<qreal>("from");
        QTest::addColumn<qint64>("elapsedMs");
        QTest::addColumn<qreal>("value");
        QTest::newRow("standing") << 0.0 << qint64(0) << 0.0;
        QTest::newRow("half a turn") << 0.0 << qint64(3500) << 0.5;
        QTest::newRow("a quarter on") << 0.25 << qint64(1750) << 0.5;
        // 1400 ms is 0.2 of a turn, and 0.9 + 0.2 = 1.1 shows as 0.1.
        QTest::newRow("wraps past one") << 0.9 << qint64(1400) << 0.1;
        QTest::newRow("a whole turn") << 0.0 << qint64(7000) << 0.0;
        // 24500 ms is 3.5 turns; from 0.5 that makes 4 whole turns, which show as 0.
        QTest::newRow("many turns") << 0.5 << qint64(3 * 7000 + 3500) << 0.0;
        // `from` is reached after 6993 ms. Another 14 ms is 0.002 of a turn, so the value goes
        // through 1 to 1.001 and shows as 0.001.
        QTest::newRow("one frame past the end") << 0.999 << qint64(14) << 0.001;
    }

    void motionAdvancesOneTurnInSevenSeconds() {
        QFETCH(qreal, from);
        QFETCH(qint64, elapsedMs);
        QFETCH(qreal, value);
        ManualAnimationDriver clock;
        LoneCore core;
        QVERIFY(core.make());
        core.setBusy(true);
        // Until the animation clock runs, Qt times a starting animation by the wall clock: a
        // loaded machine can let a few milliseconds in. The turn is measured from where it
        // stands once the clock has taken over.
        clock.step(0);
        const qreal start = core.value();
        QVERIFY2(start < 0.01, qPrintable(QString::number(start)));
        // Adding 1 keeps the argument of fmod positive once the value has wrapped below `start`:
        // with start 0.003 and value 0.001 the result is 0.998, not -0.002.
        const auto turned = [&core, start] { return std::fmod(core.value() - start + 1, 1.0); };
        const auto near = [](qreal a, qreal b) {
            const qreal apart = std::abs(a - b);
            return std::min(apart, 1 - apart) < 1e-9;  // on a circle: 0.9999999999 is 0
        };
        // Each row's `from` is a whole number of milliseconds, for instance 0.25 is 1750. That
        // matters, because half a millisecond would already be 0.00007 of a turn, far beyond the
        // tolerance of 1e-9.
        clock.step(qRound64(from * 7000));
        QVERIFY2(near(turned(), from), qPrintable(QString::number(turned())));
        clock.step(elapsedMs);
        QVERIFY2(near(turned(), value), qPrintable(QString::number(turned())));
    }

    void motionRunsStopsAndContinuesOnTheAnimationClock() {
        ManualAnimationDriver clock;
        LoneCore core;
        QVERIFY(core.make());
        // The signal comes from a property declared in QML, so it has no C++ member to point to
        // and is named by string.
        QSignalSpy values(core.item.get(), SIGNAL(motionValueChanged()));
        clock.step(700);
        QCOMPARE(core.value(), 0.0);  // not busy: standing at the start

        core.setBusy(true);
        // The short step lets the start arrive; the two steps make 716 ms, or 0.102 of a turn. The
        // tolerance of 0.01 leaves 70 ms for time that passes before the clock takes over.
        clock.step(16);
        clock.step(700);
        const qreal afterFirstSteps = core.value();
        QVERIFY2(std::abs(afterFirstSteps - 716.0 / 7000) < 0.01,
                 qPrintable(QString::number(afterFirstSteps)));
        QCOMPARE(core.orbit()->progress(), afterFirstSteps);
        QVERIFY(core.orbit()->busy());

        core.setBusy(false);
        // The disc turns dark over 180 ms of its own; once it has, nothing else animates here,
        // so a stopped motion leaves the animation timer idle.
        clock.step(16);
        // Together with the 16 ms before it this makes 216 ms, longer than the disc's 180.
        clock.step(200);
        QCOMPARE(core.value(), afterFirstSteps);
        QTRY_VERIFY(!clock.isRunning());
        // Forgets the changes seen while turning, so the count below covers the idle steps alone.
        values.clear();
        clock.step(700);
        clock.step(700);
        QCOMPARE(core.value(), afterFirstSteps);
        QCOMPARE(values.count(), 0);

        core.setBusy(true);
        clock.step(16);
        // The lower bound catches a restart from 0, the upper one a jump ahead by the time spent
        // standing still.
        QVERIFY2(core.value() >= afterFirstSteps && core.value() < afterFirstSteps + 0.01,
                 qPrintable(QString::number(core.value())));
        clock.step(6500);
        // About 0.102 + 0.929 - 1 = 0.031. The 16 ms step before adds at most 0.0023, which the
        // tolerance absorbs.
        const qreal wrapped = afterFirstSteps + 6500.0 / 7000 - 1;
        QVERIFY2(std::abs(core.value() - wrapped) < 0.01,
                 qPrintable(QStringLiteral("%1 instead of %2").arg(core.value()).arg(wrapped)));
        QCOMPARE(core.orbit()->progress(), core.value());

        // Less motion stops it where it stands, busy or not, and it goes on from there.
        core.item->setProperty("reduceMotion", true);
        const qreal still = core.value();
        // If the motion still ran, these 2016 ms would carry it 0.288 of a turn further.
        clock.step(16);
        clock.step(2000);
        QCOMPARE(core.value(), still);
        core.item->setProperty("reduceMotion", false);
        clock.step(16);
        // 716 ms add about 0.1, and the value starts near 0.03, so it cannot wrap and a plain
        // comparison is enough.
        clock.step(700);
        QVERIFY(core.value() > still && core.value() < still + 0.2);
    }

    void motionRunsOnRealFrames() {
        LoneCore core;
        QVERIFY(core.make());
        MotionRecorder motion(core.item.get());
        core.setBusy(true);
        // 0.02 of a turn takes 140 ms on Qt's own clock; the long timeout is for a loaded machine.
        QTRY_VERIFY_WITH_TIMEOUT(core.value() > 0.02, 3000);

        core.setBusy(false);
        const qreal stopped = core.value();
        QTest::qWait(200);
        QCOMPARE(core.value(), stopped);

        motion.seen.clear();
        core.setBusy(true);
        // The recorder is needed because the value moves on between two looks at it: a jump back
        // to 0 would be hidden by the time the test reads the property.
        QTRY_VERIFY_WITH_TIMEOUT(!motion.seen.isEmpty(), 3000);
        core.setBusy(false);
        // It continues from where it stopped: no jump back to 0 and none ahead.
        QVERIFY2(motion.seen.first() > stopped && motion.seen.first() < stopped + 2000.0 / 7000,
                 qPrintable(QStringLiteral("%1 after %2").arg(motion.seen.first()).arg(stopped)));
    }

    // The press ripple.

    void rippleSpreadsFromThePressAndFades_data() {
        QTest::addColumn<bool>("interactive");
        QTest::addColumn<bool>("reduceMotion");
        QTest::addColumn<bool>("shows");
        // True if the far corner is already inked 56 ms after the press. `fades` tells whether ink
        // is still to be seen 56 ms after the release, in place of vanishing at once.
        QTest::addColumn<bool>("coversAtOnce");
        QTest::addColumn<bool>("fades");
        QTest::newRow("enabled") << true << false << true << false << true;
        QTest::newRow("disabled") << false << false << false << false << false;
        QTest::newRow("motion reduced") << true << true << true << true << false;
    }

    void rippleSpreadsFromThePressAndFades() {
        QFETCH(bool, interactive);
        QFETCH(bool, reduceMotion);
        QFETCH(bool, shows);
        QFETCH(bool, coversAtOnce);
        QFETCH(bool, fades);
        ManualAnimationDriver clock;
        PlateSurface plate;
        plate.setSize(QSizeF(238, 294));
        plate.setCardColor(kPeach);
        plate.setForegroundColor(kOnCoral);
        plate.setInteractive(interactive);
        plate.setReduceMotion(reduceMotion);
        const QColor ink = blend(kPeach, translucent(kOnCoral, 0.08));
        // The two points are about 213 apart, so a ripple that spreads cannot have reached the
        // second one early on. (200, 40) also keeps clear of the folded corner, which has a colour
        // of its own.
        const QPoint pressPoint(60, 200);
        const QPoint farCorner(200, 40);
        // Any difference from the card's colour counts, since a ripple that is still fading has
        // not the full ink colour.
        const auto inked = [&](const QImage& image, QPoint pixel) {
            return !pixel_probe::sameColour(image.pixelColor(pixel), kPeach);
        };

        plate.press(pressPoint);
        clock.step(16);
        clock.step(40);
        QImage image = pixel_probe::render(plate);
        QCOMPARE(inked(image, pressPoint), shows);
        QCOMPARE(inked(image, farCorner), coversAtOnce);

        // Long enough for the spread to finish: now both points must have the exact ink colour, or
        // the bare card's if the plate is disabled.
        clock.step(1000);
        image = pixel_probe::render(plate);
        PROBE_COLOUR(image, pressPoint.x(), pressPoint.y(), shows ? ink : kPeach);
        PROBE_COLOUR(image, farCorner.x(), farCorner.y(), shows ? ink : kPeach);

        plate.release();
        clock.step(16);
        clock.step(40);
        QCOMPARE(inked(pixel_probe::render(plate), pressPoint), fades);
        clock.step(1000);
        image = pixel_probe::render(plate);
        PROBE_COLOUR(image, pressPoint.x(), pressPoint.y(), kPeach);
        PROBE_COLOUR(image, farCorner.x(), farCorner.y(), kPeach);
    }

    void disablingThePlateDropsItsRipple() {
        ManualAnimationDriver clock;
        PlateSurface plate;
        plate.setSize(QSizeF(238, 294));
        plate.setCardColor(kPeach);
        plate.setForegroundColor(kOnCoral);
        plate.setInteractive(true);
        plate.press(QPointF(100, 100));
        clock.step(16);
        clock.step(1000);
        // Makes sure that there is a ripple to lose; the press is still held at this point.
        QVERIFY(!pixel_probe::sameColour(pixel_probe::render(plate).pixelColor(100, 100), kPeach));
        // No time passes between these two calls and the next picture. The ripple must be gone at
        // once, and must not come back when the plate is enabled again.
        plate.setInteractive(false);
        plate.setInteractive(true);
        const QImage image = pixel_probe::render(plate);
        PROBE_COLOUR(image, 100, 100, kPeach);
    }

    // Registration.

    void itemsAreAvailableToQml() {
        QQmlEngine engine;
        addScreenModule(engine);
        QQmlComponent component(&engine);
        component.setData(R"(
            import QtQuick
            import Brenmoor
            Item {
                PlateSurface { objectName: "plate"; cardColor: "#ffc0a5"; interactive: true }
                SoftShadow { objectName: "shadow"; blur: 28; offset: Qt.point(0, 20) }
                OrbitLayer { objectName: "orbit"; progress: 0.25; busy: true }
                StationBackdrop { objectName: "backdrop" }
            }
        )",
                          QUrl());
        // Declared after the engine and so destroyed before it, as objects created by an engine
        // should be.
        std::unique_ptr<QObject> root(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));

        auto* plate = root->findChild<PlateSurface*>(QStringLiteral("plate"));
        auto* shadow = root->findChild<SoftShadow*>(QStringLiteral("shadow"));
        auto* orbit = root->findChild<OrbitLayer*>(QStringLiteral("orbit"));
        QVERIFY(plate && shadow && orbit);
        QVERIFY(root->findChild<StationBackdrop*>(QStringLiteral("backdrop")));

        // The colour string has no alpha part and is read as opaque, which makes it equal to
        // kPeach.
        QCOMPARE(plate->cardColor(), kPeach);
        QVERIFY(plate->interactive());
        QCOMPARE(shadow->blur(), 28.0);
        QCOMPARE(shadow->offset(), QPointF(0, 20));
        // Calls by name, the way QML does; this returns false if the method is not known to the
        // meta-object with this argument type.
        QVERIFY(QMetaObject::invokeMethod(plate, "press", Q_ARG(QPointF, QPointF(5, 5))));
        QVERIFY(QMetaObject::invokeMethod(plate, "release"));
        QVERIFY(orbit->busy());
        QCOMPARE(orbit->progress(), 0.25);
    }
};

// The include below brings in the meta-object code for the Q_OBJECT classes defined in this source
// file; without it they would not link.
QTEST_MAIN(PaintingItemTest)
#include "painting_item_test.moc"
