#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSignalSpy>
#include <QtTest>
#include <functional>
#include <limits>
#include <memory>

#include "assets/palette.h"
#include "presentation/painting/orbit_layer.h"
#include "presentation/painting/orbit_motion.h"
#include "presentation/painting/painting_types.h"
#include "presentation/painting/plate_surface.h"
#include "presentation/painting/soft_shadow.h"
#include "presentation/painting/station_backdrop.h"
#include "presentation/screen_loader.h"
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

    void paint(QPainter* painter) override {
        ++paints;
        Item::paint(painter);
    }
};

// A shown window whose frames the test renders one at a time.
class Stage {
  public:
    Stage() {
        window_.resize(500, 500);
        window_.show();
    }

    bool exposed() { return QTest::qWaitForWindowExposed(&window_); }
    QQuickItem* root() { return window_.contentItem(); }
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

constexpr qreal kNaN = std::numeric_limits<qreal>::quiet_NaN();

}  // namespace

Q_DECLARE_METATYPE(BackdropChange)
Q_DECLARE_METATYPE(LayerChange)
Q_DECLARE_METATYPE(ShadowChange)

class PaintingItemTest : public QObject {
    Q_OBJECT

  private slots:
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
        QTest::newRow("neighbour repainted")
            << BackdropChange([](QQuickItem&, QQuickItem& n) { n.setWidth(n.width() + 1); })
            << false;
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
        neighbour->setY(300);
        QVERIFY(stage.exposed());
        stage.renderFrame();
        QCOMPARE(backdrop->paints, 1);
        QCOMPARE(neighbour->paints, 1);

        change(*backdrop, *neighbour);
        stage.renderFrame();
        QCOMPARE(backdrop->paints, repaints ? 2 : 1);
    }

    void orbitLayerRepaintsOnlyForADifferentFrame_data() {
        QTest::addColumn<LayerChange>("change");
        QTest::addColumn<bool>("repaints");
        QTest::newRow("same values") << LayerChange([](OrbitLayer& o) {
            o.setProgress(0.25);
            o.setActive(true);
            o.setCompact(false);
            o.setBusy(true);
            o.setAccent(kCoral);
        }) << false;
        QTest::newRow("progress") << LayerChange([](OrbitLayer& o) { o.setProgress(0.26); })
                                  << true;
        QTest::newRow("active") << LayerChange([](OrbitLayer& o) { o.setActive(false); }) << true;
        QTest::newRow("compact") << LayerChange([](OrbitLayer& o) { o.setCompact(true); }) << true;
        QTest::newRow("busy") << LayerChange([](OrbitLayer& o) { o.setBusy(false); }) << true;
        QTest::newRow("accent") << LayerChange([](OrbitLayer& o) { o.setAccent(kLavender); })
                                << true;
        QTest::newRow("NaN progress")
            << LayerChange([](OrbitLayer& o) { o.setProgress(kNaN); }) << true;
        QTest::newRow("NaN progress again") << LayerChange([](OrbitLayer& o) {
            o.setProgress(kNaN);
            QCoreApplication::processEvents();
            o.setProgress(kNaN);
        }) << true;
    }

    void orbitLayerRepaintsOnlyForADifferentFrame() {
        QFETCH(LayerChange, change);
        QFETCH(bool, repaints);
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
        QCOMPARE(layer->paints, repaints ? 2 : 1);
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
        QVERIFY(pixel_probe::peakAlphaNear(image, QPointF(10, 77) + shift) > 0.05);
        for (int y = 0; y < shift.y(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                QCOMPARE(qAlpha(image.pixel(x, y)), 0);
        }
    }

    void shadowRepaintsForEachChangeOfItsLook_data() {
        QTest::addColumn<ShadowChange>("change");
        QTest::addColumn<bool>("repaints");
        QTest::newRow("same values") << ShadowChange([](SoftShadow& s) {
            s.setBlur(28);
            s.setOffset(QPointF(0, 20));
            s.setPadding(60);
        }) << false;
        QTest::newRow("moved") << ShadowChange([](SoftShadow& s) { s.setX(12); }) << false;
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

    // Motion.

    void motionAdvancesOneTurnInSevenSeconds_data() {
        QTest::addColumn<qreal>("from");
        QTest::addColumn<qint64>("elapsedMs");
        QTest::addColumn<qreal>("value");
        QTest::newRow("standing") << 0.0 << qint64(0) << 0.0;
        QTest::newRow("half a turn") << 0.0 << qint64(3500) << 0.5;
        QTest::newRow("a quarter on") << 0.25 << qint64(1750) << 0.5;
        QTest::newRow("wraps past one") << 0.9 << qint64(1400) << 0.1;
        QTest::newRow("a whole turn") << 0.0 << qint64(7000) << 0.0;
        QTest::newRow("many turns") << 0.5 << qint64(3 * 7000 + 3500) << 0.0;
        QTest::newRow("one frame past the end") << 0.999 << qint64(14) << 0.001;
    }

    void motionAdvancesOneTurnInSevenSeconds() {
        QFETCH(qreal, from);
        QFETCH(qint64, elapsedMs);
        QFETCH(qreal, value);
        const qreal advanced = OrbitMotion::advanced(from, elapsedMs);
        QVERIFY2(std::abs(advanced - value) < 1e-9, qPrintable(QString::number(advanced)));
    }

    void motionRunsStopsAndContinuesOnTheAnimationClock() {
        ManualAnimationDriver clock;
        OrbitMotion motion;
        QSignalSpy values(&motion, &OrbitMotion::valueChanged);
        QSignalSpy running(&motion, &OrbitMotion::runningChanged);

        motion.setRunning(true);
        QCOMPARE(running.count(), 1);
        clock.step(16);
        clock.step(700);
        const qreal afterFirstSteps = motion.value();
        QVERIFY2(std::abs(afterFirstSteps - 716.0 / 7000) < 0.01,
                 qPrintable(QString::number(afterFirstSteps)));

        motion.setRunning(false);
        QVERIFY(!motion.running());
        // Nothing else animates here, so a stopped motion leaves the animation timer idle.
        QTRY_VERIFY(!clock.isRunning());
        values.clear();
        clock.step(700);
        clock.step(700);
        QCOMPARE(motion.value(), afterFirstSteps);
        QCOMPARE(values.count(), 0);

        motion.setRunning(true);
        clock.step(16);
        QVERIFY2(motion.value() >= afterFirstSteps && motion.value() < afterFirstSteps + 0.01,
                 qPrintable(QString::number(motion.value())));
        clock.step(6500);
        const qreal wrapped = afterFirstSteps + 6500.0 / 7000 - 1;
        QVERIFY2(std::abs(motion.value() - wrapped) < 0.01,
                 qPrintable(QStringLiteral("%1 instead of %2").arg(motion.value()).arg(wrapped)));
    }

    void motionRunsOnRealFrames() {
        OrbitMotion motion;
        QList<qreal> seen;
        connect(&motion, &OrbitMotion::valueChanged, this, [&] { seen << motion.value(); });
        motion.setRunning(true);
        QTRY_VERIFY_WITH_TIMEOUT(motion.value() > 0.02, 3000);

        motion.setRunning(false);
        const qreal stopped = motion.value();
        QTest::qWait(200);
        QCOMPARE(motion.value(), stopped);

        seen.clear();
        motion.setRunning(true);
        QTRY_VERIFY_WITH_TIMEOUT(!seen.isEmpty(), 3000);
        motion.setRunning(false);
        // It continues from where it stopped: no jump back to 0 and none ahead.
        QVERIFY2(seen.first() > stopped && seen.first() < OrbitMotion::advanced(stopped, 2000),
                 qPrintable(QStringLiteral("%1 after %2").arg(seen.first()).arg(stopped)));
    }

    // The press ripple.

    void rippleSpreadsFromThePressAndFades_data() {
        QTest::addColumn<bool>("interactive");
        QTest::addColumn<bool>("reduceMotion");
        QTest::addColumn<bool>("shows");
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
        const QPoint pressPoint(60, 200);
        const QPoint farCorner(200, 40);
        const auto inked = [&](const QImage& image, QPoint pixel) {
            return !pixel_probe::sameColour(image.pixelColor(pixel), kPeach);
        };

        plate.press(pressPoint);
        clock.step(16);
        clock.step(40);
        QImage image = pixel_probe::render(plate);
        QCOMPARE(inked(image, pressPoint), shows);
        QCOMPARE(inked(image, farCorner), coversAtOnce);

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
        QVERIFY(!pixel_probe::sameColour(pixel_probe::render(plate).pixelColor(100, 100), kPeach));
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
                OrbitLayer { objectName: "orbit"; progress: motion.value; busy: motion.running }
                OrbitMotion { id: motion; objectName: "motion"; running: false }
                StationBackdrop { objectName: "backdrop" }
            }
        )",
                          QUrl());
        std::unique_ptr<QObject> root(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));

        auto* plate = root->findChild<PlateSurface*>(QStringLiteral("plate"));
        auto* shadow = root->findChild<SoftShadow*>(QStringLiteral("shadow"));
        auto* orbit = root->findChild<OrbitLayer*>(QStringLiteral("orbit"));
        auto* motion = root->findChild<OrbitMotion*>(QStringLiteral("motion"));
        QVERIFY(plate && shadow && orbit && motion);
        QVERIFY(root->findChild<StationBackdrop*>(QStringLiteral("backdrop")));

        QCOMPARE(plate->cardColor(), kPeach);
        QVERIFY(plate->interactive());
        QCOMPARE(shadow->blur(), 28.0);
        QCOMPARE(shadow->offset(), QPointF(0, 20));
        QVERIFY(QMetaObject::invokeMethod(plate, "press", Q_ARG(QPointF, QPointF(5, 5))));
        QVERIFY(QMetaObject::invokeMethod(plate, "release"));

        QVERIFY(!orbit->busy());
        motion->setRunning(true);
        QVERIFY(orbit->busy());
        QTRY_VERIFY_WITH_TIMEOUT(orbit->progress() > 0, 3000);
        QCOMPARE(orbit->progress(), motion->value());
        motion->setRunning(false);
    }
};

QTEST_MAIN(PaintingItemTest)
#include "painting_item_test.moc"
