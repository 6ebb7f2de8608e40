// The QML screen on the real workflow (real controller, converter and core; a scripted gateway
// where a dialog would need a person), read and driven through its items as a user would.

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QQuickItem>
#include <QQuickView>
#include <QtTest>
#include <cmath>

#include "presentation/converter_screen_model.h"
#include "presentation/notices/brenmoor_notices.h"
#include "presentation/notices/licence_registry.h"
#include "presentation/screen_loader.h"
#include "tests/application/workflow_driver.h"
#include "tests/presentation/shown_screen.h"
#include "tests/presentation/painting/manual_animation_driver.h"
#include "tests/support/rar_writer.h"

using namespace brenmoor::presentation;
using Phase = WorkflowDriver::Phase;
namespace fixtures = brenmoor::testing;

namespace {
const QColor kCanvas(0x14, 0x14, 0x16);  // the page
const QColor kCoral(0xFF, 0x80, 0x6B);
}  // namespace

class ConverterScreenTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        fixtures::write_file(
            path("photos.rar"),
            fixtures::write_rar5(fixtures::RarArchive{{fixtures::file_entry("a.txt", "alpha")}}));
        prepareToolkit(translators_);
        registerBrenmoorNotices(registry_);
    }

    void init() {
        driver_ = std::make_unique<WorkflowDriver>(QStringLiteral(REAL_CORE), dir_.path());
        driver_->gateway->exportDestination = dir_.filePath(QStringLiteral("Фото.zip"));
        screen_ = std::make_unique<ShownScreen>(*driver_, registry_, false);
        QString error;
        QVERIFY2(screen_->show(error), qPrintable(error));
    }

    void cleanup() {
        screen_.reset();
        driver_.reset();
    }

    // In every phase and both layouts the screen shows what the model says, where it says.
    void showsEveryPhaseInBothLayouts_data() {
        QTest::addColumn<int>("phase");
        QTest::addColumn<int>("width");
        for (Phase phase : {Phase::idle, Phase::ready, Phase::converting, Phase::cancelling,
                            Phase::readyToSave, Phase::saving, Phase::done}) {
            for (int width : {719, 720}) {
                QTest::addRow("%s %d",
                              brenmoor::application::ConversionController::phaseText(phase)
                                  .toLatin1()
                                  .constData(),
                              width)
                    << int(phase) << width;
            }
        }
    }

    void showsEveryPhaseInBothLayouts() {
        QFETCH(int, phase);
        QFETCH(int, width);
        screen_->view->resize(width, 800);
        QVERIFY(driver_->reach(static_cast<Phase>(phase), photos()));
        QCoreApplication::processEvents();

        QCOMPARE(text("status-main"), screen_->model->mainLine());
        QCOMPARE(text("status-detail"), screen_->model->detailLine());
        QCOMPARE(text("status-icon"), screen_->model->complete() ? QStringLiteral("check_circle_outline")
                                                         : QStringLiteral("shield"));
        QCOMPARE(screen_->item("status-icon")->property("color").value<QColor>(),
                 screen_->model->complete() ? QColor(0xFFC5B6FC) : QColor(0xFF9B99A2));
        QCOMPARE(screen_->item("cancel-action")->isVisible(), screen_->model->cancelVisible());
        QCOMPARE(screen_->item("cancel-action")->isEnabled(), screen_->model->cancelEnabled());
        QCOMPARE(screen_->item("conversion-error")->isVisible(), false);
        checkPlate("source-plate", *screen_->model->source());
        checkPlate("output-plate", *screen_->model->output());
        QCOMPARE(text("core-label"), screen_->model->core()->label());
        QCOMPARE(text("core-hint"), screen_->model->core()->hint());
        QCOMPARE(screen_->item("transform-action")->isEnabled(), screen_->model->core()->enabled());

        const bool compact = width < 720;
        QCOMPARE(screen_->item("formats-label")->isVisible(), !compact);
        const QRectF source = boundsInStation("source-plate");
        const QRectF core = boundsInStation("transformation-core");
        const QRectF output = boundsInStation("output-plate");
        if (compact) {
            QVERIFY(source.bottom() <= core.top() && core.bottom() <= output.top());
            QCOMPARE(source.center().x(), output.center().x());
            QCOMPARE(core.size(), QSizeF(240, 214));
        } else {
            QVERIFY(source.right() <= core.left() && core.right() <= output.left());
            QCOMPARE(source.center().y(), core.center().y());
            QCOMPARE(core.height(), 300.0);
        }
    }

    // Side padding, the thirds of the wide row and the gaps the cards leave over.
    void layoutNumbers_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<qreal>("padding");
        QTest::addColumn<qreal>("cardWidth");
        QTest::addColumn<qreal>("gap");
        // 1080: column 976, inside the card 906, thirds 302, gaps (302 - 238) / 2.
        QTest::newRow("1080") << 1080 << 52.0 << 238.0 << 32.0;
        // 720: column 616, inside 546, thirds 182: the cards shrink, no gaps.
        QTest::newRow("720") << 720 << 52.0 << 182.0 << 0.0;
        QTest::newRow("600") << 600 << 52.0 << 238.0 << 0.0;
        QTest::newRow("599") << 599 << 24.0 << 238.0 << 0.0;
        // 1400: the column stops at 1180 and is centred.
        QTest::newRow("1400") << 1400 << 52.0 + 110.0 << 238.0 << (1180 - 104 - 70) / 3.0 / 2 - 119;
    }

    void layoutNumbers() {
        QFETCH(int, width);
        QFETCH(qreal, padding);
        QFETCH(qreal, cardWidth);
        QFETCH(qreal, gap);
        screen_->view->resize(width, 800);
        QCoreApplication::processEvents();
        QCOMPARE(screen_->item("content-column")->x(), padding);
        const QRectF source = boundsInStation("source-plate");
        QCOMPARE(source.width(), cardWidth);
        if (width >= 720) {
            QCOMPARE(source.left(), 1 + 34 + gap);
            const QRectF core = boundsInStation("transformation-core");
            QCOMPARE(core.left() - source.right(), gap);
        }
    }

    void shortcutsByPhase() {
        // Ctrl+O in idle asks for an archive.
        driver_->gateway->archivesToChoose.push_back(photos());
        QTest::keyClick(screen_->view.get(), Qt::Key_O, Qt::ControlModifier);
        QTRY_COMPARE(driver_->controller.phase(), Phase::ready);
        // The keypad's Enter is another key and does nothing.
        QTest::keyClick(screen_->view.get(), Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(driver_->controller.phase(), Phase::ready);
        // Enter converts; Escape cancels a running conversion.
        driver_->gateway->holdWorkspace = true;
        QTest::keyClick(screen_->view.get(), Qt::Key_Return);
        QCOMPARE(driver_->controller.phase(), Phase::converting);
        QTest::keyClick(screen_->view.get(), Qt::Key_Return);  // a repeat changes nothing
        QTest::keyClick(screen_->view.get(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(driver_->controller.phase(), Phase::converting);
        QTest::keyClick(screen_->view.get(), Qt::Key_Escape);
        QCOMPARE(driver_->controller.phase(), Phase::cancelling);
        QTRY_VERIFY(driver_->gateway->workspaceHeld());
        driver_->gateway->releaseHeldWorkspace();
        QTRY_COMPARE(driver_->controller.phase(), Phase::ready);
        driver_->gateway->holdWorkspace = false;
        // Escape outside a conversion does nothing; Enter converts to the end; Ctrl+S saves.
        QTest::keyClick(screen_->view.get(), Qt::Key_Escape);
        QTest::keyClick(screen_->view.get(), Qt::Key_Return);
        QTRY_COMPARE(driver_->controller.phase(), Phase::readyToSave);
        QTest::keyClick(screen_->view.get(), Qt::Key_S, Qt::ControlModifier);
        QTRY_COMPARE(driver_->controller.phase(), Phase::done);
        // Enter in done shows the file.
        QTest::keyClick(screen_->view.get(), Qt::Key_Return);
        QTRY_COMPARE(driver_->gateway->revealed.size(), std::size_t(1));
    }

    void shortcutsRestWhileTheOpenDialogOrTheAboutDialogShows() {
        QVERIFY(driver_->reach(Phase::readyToSave, photos()));
        // While the open dialog shows, the workflow is busy.
        driver_->gateway->holdChoose = true;
        QTest::keyClick(screen_->view.get(), Qt::Key_O, Qt::ControlModifier);
        QVERIFY(driver_->controller.busy());
        QTest::keyClick(screen_->view.get(), Qt::Key_Return);
        QTest::keyClick(screen_->view.get(), Qt::Key_S, Qt::ControlModifier);
        QTest::keyClick(screen_->view.get(), Qt::Key_O, Qt::ControlModifier);
        driver_->gateway->releaseHeldChoose();
        QTRY_VERIFY(!driver_->controller.busy());
        QCOMPARE(driver_->controller.phase(), Phase::readyToSave);
        QVERIFY(driver_->gateway->exported.empty());

        screen_->click("version-button");
        QTRY_VERIFY(object("about-dialog")->property("opened").toBool());
        QTest::keyClick(screen_->view.get(), Qt::Key_S, Qt::ControlModifier);
        QTest::keyClick(screen_->view.get(), Qt::Key_O, Qt::ControlModifier);
        QCoreApplication::processEvents();
        QCOMPARE(driver_->controller.phase(), Phase::readyToSave);
        QVERIFY(driver_->gateway->exported.empty());
        QTest::keyClick(screen_->view.get(), Qt::Key_Escape);  // closes the dialog
        QTRY_VERIFY(!object("about-dialog")->property("visible").toBool());
        QTest::keyClick(screen_->view.get(), Qt::Key_S, Qt::ControlModifier);
        QTRY_COMPARE(driver_->gateway->exported.size(), std::size_t(1));
    }

    // A refusal's message is in view when it appears, in the smallest window and the first
    // one: the page scrolls to it, and its scroll bar shows that there is more.
    void anErrorIsInViewWhenItAppears_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("smallest") << QSize(760, 680);
        QTest::newRow("first") << QSize(1080, 800);
    }

    void anErrorIsInViewWhenItAppears() {
        QFETCH(QSize, size);
        screen_->view->resize(size);
        QVERIFY(driver_->choose(refused()));
        QTest::keyClick(screen_->view.get(), Qt::Key_Return);
        QTRY_VERIFY(screen_->item("conversion-error")->isVisible());
        const QImage picture = settledPicture();
        savePicture(picture, QStringLiteral("error-%1x%2").arg(size.width()).arg(size.height()));
        const QRectF panel = sceneRect(screen_->item("conversion-error"));
        QVERIFY2(QRectF(QPointF(0, 0), QSizeF(size)).contains(panel),
                 qPrintable(QStringLiteral("the message at %1..%2 of %3")
                                .arg(panel.top())
                                .arg(panel.bottom())
                                .arg(size.height())));
        // Drawn there: the panel's tint over the page, at its left edge and bottom.
        const QColor tint = blend(kCanvas, kCoral, 0.08);
        for (const QPointF at : {QPointF(panel.left() + 8, panel.center().y()),
                                 QPointF(panel.center().x(), panel.bottom() - 6)}) {
            QVERIFY2(near(picture.pixelColor(at.toPoint()), tint),
                     qPrintable(picture.pixelColor(at.toPoint()).name()));
        }
        QQuickItem* bar = screen_->item("page-scroll-bar");
        if (screen_->item("page-scroll")->property("contentHeight").toReal() > size.height()) {
            QVERIFY(bar->isVisible());
            QTRY_COMPARE(bar->property("contentItem").value<QQuickItem*>()->opacity(), 1.0);
        }
    }

    // The version button takes Enter and Space itself while its focus shows (in done, the
    // screen's Enter would open the file manager), and the keyboard comes back to it when a
    // dialog opened from the keyboard closes, also by way of the licence page. One opened with
    // the mouse gives the focus back where it was: no control holds a focus that does not show.
    void theVersionButtonTakesItsKeysAndGetsTheFocusBack() {
        QVERIFY(driver_->reach(Phase::done, photos()));
        QQuickItem* version = screen_->item("version-button");
        QQuickItem* source = screen_->childItem("source-plate", "plate-button");
        screen_->tabTo(source);
        screen_->click("version-button");
        QTRY_VERIFY(object("about-dialog")->property("opened").toBool());
        screen_->click("close-about");
        QTRY_VERIFY(!object("about-dialog")->property("visible").toBool());
        QTRY_VERIFY(source->hasActiveFocus());
        QVERIFY(!version->hasActiveFocus());
        source->setFocus(false);  // nothing holds the focus now
        screen_->click("version-button");
        QTRY_VERIFY(object("about-dialog")->property("opened").toBool());
        QTest::keyClick(screen_->view.get(), Qt::Key_Escape);
        QTRY_VERIFY(!object("about-dialog")->property("visible").toBool());
        QVERIFY(!version->hasActiveFocus());
        // The screen's Enter then, not the version button's.
        QTest::keyClick(screen_->view.get(), Qt::Key_Return);
        QTRY_COMPARE(driver_->gateway->revealed.size(), std::size_t(1));
        QVERIFY(!object("about-dialog")->property("visible").toBool());

        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
            screen_->tabTo(version);
            QTest::keyClick(screen_->view.get(), key);
            QTRY_VERIFY(object("about-dialog")->property("opened").toBool());
            QTest::keyClick(screen_->view.get(), Qt::Key_Escape);
            QTRY_VERIFY(!object("about-dialog")->property("visible").toBool());
            QTRY_VERIFY(version->hasActiveFocus());
            QVERIFY(version->property("visualFocus").toBool());
        }

        // By way of the licence page and back.
        QTest::keyClick(screen_->view.get(), Qt::Key_Return);
        QTRY_VERIFY(screen_->item("close-about")->hasActiveFocus());
        QTest::keyClick(screen_->view.get(), Qt::Key_Tab, Qt::ShiftModifier);  // to the licences button
        QTRY_VERIFY(screen_->item("view-licences")->hasActiveFocus());
        QTest::keyClick(screen_->view.get(), Qt::Key_Return);
        QTRY_VERIFY(object("licence-page")->property("opened").toBool());
        QTest::keyClick(screen_->view.get(), Qt::Key_Escape);
        QTRY_VERIFY(object("about-dialog")->property("opened").toBool());
        QTest::keyClick(screen_->view.get(), Qt::Key_Escape);
        QTRY_VERIFY(!object("about-dialog")->property("visible").toBool());
        QTRY_VERIFY(version->hasActiveFocus());
        QCOMPARE(driver_->gateway->revealed.size(), std::size_t(1));
    }

    // A held key's repeats fire Ctrl+O, Escape and Ctrl+S again; Enter's do not, as a held
    // Enter would run on from converting into the save dialog, whose default button it would
    // press, and on to the file manager.
    void heldKeysRepeatExceptEnter() {
        driver_->gateway->archivesToChoose = {photos(), photos()};
        QTest::keyClick(screen_->view.get(), Qt::Key_O, Qt::ControlModifier);
        QTRY_COMPARE(driver_->controller.phase(), Phase::ready);
        QTRY_VERIFY(!driver_->controller.busy());
        repeatKey(Qt::Key_O, Qt::ControlModifier);
        QTRY_VERIFY(driver_->gateway->archivesToChoose.empty());
        QTRY_VERIFY(!driver_->controller.busy());

        repeatKey(Qt::Key_Return);
        QCoreApplication::processEvents();
        QCOMPARE(driver_->controller.phase(), Phase::ready);

        driver_->gateway->holdWorkspace = true;
        QTest::keyClick(screen_->view.get(), Qt::Key_Return);
        QCOMPARE(driver_->controller.phase(), Phase::converting);
        repeatKey(Qt::Key_Escape);
        QCOMPARE(driver_->controller.phase(), Phase::cancelling);
        driver_->gateway->holdWorkspace = false;
        driver_->gateway->releaseHeldWorkspace();
        QTRY_COMPARE(driver_->controller.phase(), Phase::ready);

        QTest::keyClick(screen_->view.get(), Qt::Key_Return);
        QTRY_COMPARE(driver_->controller.phase(), Phase::readyToSave);
        driver_->gateway->exportAnswer = ScriptedGateway::ExportAnswer::Close;
        QTest::keyClick(screen_->view.get(), Qt::Key_S, Qt::ControlModifier);
        QTRY_COMPARE(driver_->gateway->exported.size(), std::size_t(1));
        QTRY_COMPARE(driver_->controller.phase(), Phase::readyToSave);
        repeatKey(Qt::Key_S, Qt::ControlModifier);
        QTRY_COMPARE(driver_->gateway->exported.size(), std::size_t(2));
    }

    // The core's press ripple spreads from the press point: just after a press near the disc's
    // left edge its right side is untouched; once spread, the ink covers it too.
    void theCoresInkSpreadsFromThePressPoint() {
        QVERIFY(driver_->reach(Phase::ready, photos()));
        QQuickItem* button = screen_->item("transform-action");
        const auto at = [button](QPointF point) { return button->mapToScene(point).toPoint(); };
        const QPointF pressed(14, 41), across(68, 41);  // inside the 82-pixel disc
        QTest::mouseMove(screen_->view.get(), at(pressed));
        const QImage hovered = settledPicture();
        ManualAnimationDriver clock;
        QTest::mousePress(screen_->view.get(), Qt::LeftButton, {}, at(pressed));
        clock.step(16);
        clock.step(40);
        const QImage early = screen_->view->grabWindow();
        QVERIFY(early.pixelColor(at(pressed)) != hovered.pixelColor(at(pressed)));
        QCOMPARE(early.pixelColor(at(across)), hovered.pixelColor(at(across)));
        clock.step(1000);
        QVERIFY(screen_->view->grabWindow().pixelColor(at(across)) != hovered.pixelColor(at(across)));
        // Let go outside: no conversion starts.
        QTest::mouseRelease(screen_->view.get(), Qt::LeftButton, {}, QPoint(2, 2));
        QCOMPARE(driver_->controller.phase(), Phase::ready);
    }

    // A screen reader finds only what is shown: the cancel button while a conversion runs,
    // the alert while there is a message.
    void hiddenControlsAreNotInTheAccessibilityTree() {
        const auto nodes = [this](QAccessible::Role role) {
            QStringList names;
            collectNodes(QAccessible::queryAccessibleInterface(screen_->view.get()), role, &names);
            return names;
        };
        const QString cancel = QStringLiteral("Отменить");
        QVERIFY(!nodes(QAccessible::Button).contains(cancel));
        QCOMPARE(nodes(QAccessible::AlertMessage), QStringList());

        QVERIFY(driver_->reach(Phase::converting, photos()));
        QTRY_VERIFY(nodes(QAccessible::Button).contains(cancel));
        driver_->controller.cancel();
        driver_->gateway->holdWorkspace = false;
        driver_->gateway->releaseHeldWorkspace();
        QTRY_COMPARE(driver_->controller.phase(), Phase::ready);
        QTRY_VERIFY(!nodes(QAccessible::Button).contains(cancel));

        QVERIFY(driver_->choose(refused()));
        QTest::keyClick(screen_->view.get(), Qt::Key_Return);
        QTRY_COMPARE(nodes(QAccessible::AlertMessage), QStringList{screen_->model->errorMessage()});
    }

    // The about dialog leads to the licence page, which reads the notices only when it opens.
    void aboutDialogAndLicencePage() {
        QVERIFY(!screen_->licences->loaded());
        screen_->click("version-button");
        QTRY_VERIFY(object("about-dialog")->property("opened").toBool());
        QCOMPARE(text("about-version"), QStringLiteral("0.2.0"));
        QVERIFY(!screen_->licences->loaded());
        screen_->click("view-licences");
        QTRY_VERIFY(object("licence-page")->property("opened").toBool());
        QVERIFY(!object("about-dialog")->property("visible").toBool());
        QVERIFY(screen_->licences->loaded());
        QStringList names;
        for (int row = 0; row < screen_->licences->rowCount(); ++row) {
            names << screen_->licences->index(row).data(LicenceModel::PackageNameRole).toString();
        }
        for (const char* name : {"libarchive", "zlib", "Roboto", "Noto Sans Symbols",
                                 "Noto Sans Symbols 2", "Qt", "Material Icons"}) {
            QVERIFY2(names.contains(QString::fromLatin1(name)), name);
        }
        QTest::keyClick(screen_->view.get(), Qt::Key_Return);  // the screen's Enter rests meanwhile
        QCOMPARE(driver_->controller.phase(), Phase::idle);
        QVERIFY(!driver_->controller.busy());
        screen_->click("close-licences");
        QTRY_VERIFY(!object("licence-page")->property("visible").toBool());
    }

    // The dialogs as a person moves through them: the licence page leads back to the about
    // dialog; Enter and Space press the focused button; a dialog opened with the mouse shows no
    // focus ring, one opened from the keyboard does.
    void dialogFlow() {
        screen_->click("version-button");
        QTRY_VERIFY(object("about-dialog")->property("opened").toBool());
        QQuickItem* close = screen_->item("close-about");
        QTRY_VERIFY(close->hasActiveFocus());
        QVERIFY(!close->property("visualFocus").toBool());
        QTest::keyClick(screen_->view.get(), Qt::Key_Return);
        QTRY_VERIFY(!object("about-dialog")->property("visible").toBool());

        QQuickItem* version = screen_->item("version-button");
        version->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(screen_->view.get(), Qt::Key_Space);
        QTRY_VERIFY(object("about-dialog")->property("opened").toBool());
        QTRY_VERIFY(close->property("visualFocus").toBool());
        QTest::keyClick(screen_->view.get(), Qt::Key_Space);
        QTRY_VERIFY(!object("about-dialog")->property("visible").toBool());

        screen_->click("version-button");
        QTRY_VERIFY(object("about-dialog")->property("opened").toBool());
        screen_->click("view-licences");
        QTRY_VERIFY(object("licence-page")->property("opened").toBool());
        QTRY_VERIFY(screen_->item("close-licences")->hasActiveFocus());
        QVERIFY(!screen_->item("close-licences")->property("visualFocus").toBool());
        QTest::keyClick(screen_->view.get(), Qt::Key_Enter);  // the keypad's
        QTRY_VERIFY(!object("licence-page")->property("visible").toBool());
        QTRY_VERIFY(object("about-dialog")->property("opened").toBool());
        QTest::keyClick(screen_->view.get(), Qt::Key_Escape);
        QTRY_VERIFY(!object("about-dialog")->property("visible").toBool());
    }

    // A modal dialog darkens the screen behind it, as a standard dialog does; it never lightens.
    void theAboutDialogDarkensTheScreen() {
        const QPoint outside(30, 400);  // beside the dialog, on the station's background
        const QColor before = screen_->view->grabWindow().pixelColor(outside);
        screen_->click("version-button");
        QTRY_VERIFY(object("about-dialog")->property("opened").toBool());
        const QColor behind = settledPicture().pixelColor(outside);
        QVERIFY2(behind.lightness() < before.lightness() * 3 / 4,
                 qPrintable(QStringLiteral("%1 behind the dialog, %2 without it")
                                .arg(behind.name(), before.name())));
    }

    // Notices wrap at the page's width and scroll only downwards, clear of the scroll bar.
    void licenceTextsWrapAtThePageWidth() {
        screen_->view->resize(760, 680);
        screen_->click("version-button");
        QTRY_VERIFY(object("about-dialog")->property("opened").toBool());
        screen_->click("view-licences");
        QTRY_VERIFY(object("licence-page")->property("opened").toBool());
        QQuickItem* text = screen_->item("licence-text");
        QQuickItem* scroll = screen_->item("licence-scroll");
        QTRY_VERIFY(!text->property("text").toString().isEmpty());
        const qreal available = scroll->property("availableWidth").toReal();
        QVERIFY(available > 100);
        QCOMPARE(text->width(), available);
        QCOMPARE(scroll->property("contentWidth").toReal(), available);
        QVERIFY(text->property("contentWidth").toReal() <=
                available - text->property("rightPadding").toReal());
        QVERIFY(text->property("rightPadding").toReal() > 0);
        QVERIFY2(text->property("lineCount").toInt() >
                     text->property("text").toString().count(u'\n') + 1,
                 "no line was wrapped");
    }

    // The lock, the privacy note and the version button share one vertical centre.
    void footerRowIsCentred() {
        const auto centre = [this](const char* name) {
            QQuickItem* target = screen_->item(name);
            return target->mapToScene(QPointF(0, target->height() / 2)).y();
        };
        for (const int width : {1080, 760}) {
            screen_->view->resize(width, 800);
            QTRY_COMPARE(screen_->item("privacy-note")->width() > 0, true);
            QVERIFY(std::abs(centre("privacy-lock") - centre("version-button")) < 1.0);
            QVERIFY(std::abs(centre("privacy-note") - centre("version-button")) < 1.0);
        }
    }

    // The headline is two lines of 1.13 times its size, as described: no more.
    void headlineHasTheDescribedLineHeight() {
        for (const int width : {1080, 700}) {
            screen_->view->resize(width, 800);
            QQuickItem* headline = screen_->item("headline");
            const qreal size = width < 720 ? 35 : 45;
            QTRY_COMPARE(
                screen_->item("headline-text")->property("font").value<QFont>().pixelSize(),
                int(size));
            QCOMPARE(screen_->item("headline-text")->property("lineCount").toInt(), 2);
            QVERIFY2(std::abs(headline->height() - 2 * size * 1.13) < 1.0,
                     qPrintable(QString::number(headline->height())));
        }
    }

    void theErrorPanelShowsTheMessageAsPlainText() {
        // A name that would be markup if it were not shown as plain text.
        QVERIFY(driver_->choose({refused().path, QStringLiteral("<i>a</i>&amp;.rar"), 100}));
        QCOMPARE(childText("source-plate", "plate-title"), QStringLiteral("<i>a</i>&amp;.rar"));
        QCOMPARE(screen_->childItem("source-plate", "plate-title")->property("textFormat").toInt(),
                 int(Qt::PlainText));
        QTest::keyClick(screen_->view.get(), Qt::Key_Return);
        QTRY_VERIFY(screen_->item("conversion-error")->isVisible());
        QCOMPARE(text("error-text"), screen_->model->errorMessage());
        QCOMPARE(text("status-main"), QStringLiteral("Архив на месте. Можно начинать."));
    }

    // One accessible button per card and for the core, named as the user hears it, enabled
    // exactly when it has an action.
    void accessibleButtons() {
        QVERIFY(driver_->reach(Phase::ready, photos()));
        const auto check = [](QQuickItem* button, const QString& name, bool enabled) {
            QAccessibleInterface* node = QAccessible::queryAccessibleInterface(button);
            QVERIFY(node != nullptr);
            QCOMPARE(node->role(), QAccessible::Button);
            QCOMPARE(node->text(QAccessible::Name), name);
            QCOMPARE(!node->state().disabled, enabled);
            // Screen readers walk down from the window: the node must be among its parent's.
            QAccessibleInterface* parent = node->parent();
            QVERIFY(parent != nullptr);
            QVERIFY(parent->indexOfChild(node) >= 0);
        };
        check(screen_->childItem("source-plate", "plate-button"),
              QStringLiteral("Изменить архив. Photos.RAR"), true);
        QCOMPARE(QAccessible::queryAccessibleInterface(
                     screen_->childItem("source-plate", "plate-button"))
                     ->text(QAccessible::Description),
                 QStringLiteral("1,5 КиБ · оригинал сохранится"));
        check(screen_->childItem("output-plate", "plate-button"),
              QStringLiteral("Здесь появится ZIP. Всё внутри. В другом формате."), false);
        check(screen_->item("transform-action"), QStringLiteral("Преобразовать"), true);
        QAccessibleInterface* status =
            QAccessible::queryAccessibleInterface(screen_->item("status-main"));
        QVERIFY(status != nullptr);
        QCOMPARE(status->text(QAccessible::Name),
                 QStringLiteral("Архив на месте. Можно начинать."));
    }

    // The cancel button is a button like the cards and the core: it says when it cannot be
    // pressed (while cancelling), and then offers no press action; while converting, the press
    // action of assistive technology stops the conversion.
    void theCancelButtonSaysWhenItCannotBePressed() {
        QVERIFY(driver_->reach(Phase::converting, photos()));
        QAccessibleInterface* node =
            QAccessible::queryAccessibleInterface(screen_->item("cancel-action"));
        QVERIFY(node != nullptr);
        QCOMPARE(node->role(), QAccessible::Button);
        QCOMPARE(node->text(QAccessible::Name), QStringLiteral("Отменить"));
        QVERIFY(!node->state().disabled);
        QAccessibleActionInterface* actions = node->actionInterface();
        QVERIFY(actions != nullptr);
        QCOMPARE(actions->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});

        actions->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(driver_->controller.phase(), Phase::cancelling);
        QVERIFY(screen_->item("cancel-action")->isVisible());
        QVERIFY(node->state().disabled);
        QCOMPARE(actions->actionNames(), QStringList());
        actions->doAction(QAccessibleActionInterface::pressAction());  // does nothing now
        driver_->gateway->holdWorkspace = false;
        driver_->gateway->releaseHeldWorkspace();
        QTRY_COMPARE(driver_->controller.phase(), Phase::ready);
        QVERIFY(driver_->controller.errorMessage().isNull());
    }

    // The counts reach a screen reader as the status node's description (the end-to-end run
    // follows it changing over AT-SPI).
    void progressIsTheStatusDescription() {
        QVERIFY(driver_->reach(Phase::ready, photos()));
        QAccessibleInterface* status =
            QAccessible::queryAccessibleInterface(screen_->item("status-main"));
        QVERIFY(status != nullptr);
        QCOMPARE(status->text(QAccessible::Description), screen_->model->detailLine());
        driver_->controller.convert();
        QTRY_COMPARE(driver_->controller.phase(), Phase::readyToSave);
        QVERIFY(screen_->model->detailLine().contains(QStringLiteral("обработано")));
        QCOMPARE(status->text(QAccessible::Description), screen_->model->detailLine());
    }

    // Tab reaches the cards and the core, Space activates them; a click leaves no focus ring.
    void keyboardFocusAndSpace() {
        QVERIFY(driver_->reach(Phase::ready, photos()));
        QQuickItem* source = screen_->item("source-plate");
        QTest::keyClick(screen_->view.get(), Qt::Key_Tab);
        QTRY_VERIFY(source->property("focused").toBool());
        driver_->gateway->archivesToChoose.push_back(photos());
        QTest::keyClick(screen_->view.get(), Qt::Key_Space);
        QTRY_COMPARE(driver_->gateway->released.size(), std::size_t(1));
        QTRY_VERIFY(!driver_->controller.busy());

        QQuickItem* core = screen_->item("transformation-core");
        QTest::keyClick(screen_->view.get(), Qt::Key_Tab);
        QTRY_VERIFY(core->property("focused").toBool());
        QVERIFY(!source->property("focused").toBool());
        QTest::keyClick(screen_->view.get(), Qt::Key_Space);
        QTRY_COMPARE(driver_->controller.phase(), Phase::readyToSave);

        QVERIFY(driver_->reach(Phase::ready, photos()));  // a new archive: convertible again
        QVERIFY(screen_->item("transform-action")->isEnabled());
        screen_->click("transform-action");
        QCOMPARE(driver_->controller.phase(), Phase::converting);
        QVERIFY(!core->property("focused").toBool());
        QTRY_COMPARE(driver_->controller.phase(), Phase::readyToSave);
    }

    // Keyboard focus whose control can no longer act goes to the one furthest along the work
    // that can: from the core to the cancel button while converting, on to the result card
    // once the ZIP is there; from the cancel button, once the stopped job has ended, back to
    // the core. It shows all the way, and a screen reader hears where it is.
    void focusGoesWhereTheWorkGoes() {
        QVERIFY(driver_->reach(Phase::ready, photos()));
        QQuickItem* cancel = screen_->item("cancel-action");
        QQuickItem* convert = screen_->item("transform-action");
        for (const bool stop : {false, true}) {
            screen_->tabTo(convert);
            driver_->gateway->holdWorkspace = true;
            QTest::keyClick(screen_->view.get(), Qt::Key_Space);
            QCOMPARE(driver_->controller.phase(), Phase::converting);
            QTRY_VERIFY(cancel->hasActiveFocus());
            QVERIFY(cancel->property("focusShown").toBool());
            QCOMPARE(focusedNode(), QStringLiteral("Отменить"));
            if (stop) {
                QTest::keyClick(screen_->view.get(), Qt::Key_Space);
                QCOMPARE(driver_->controller.phase(), Phase::cancelling);
            }
            driver_->gateway->releaseHeldWorkspace();
            QTRY_VERIFY(!driver_->controller.busy());
            if (stop) {
                QTRY_VERIFY(convert->hasActiveFocus());
                QVERIFY(screen_->item("transformation-core")->property("focused").toBool());
                QCOMPARE(focusedNode(), QStringLiteral("Преобразовать"));
            } else {
                QCOMPARE(driver_->controller.phase(), Phase::readyToSave);
                QTRY_VERIFY(screen_->childItem("output-plate", "plate-button")->hasActiveFocus());
                QVERIFY(screen_->item("output-plate")->property("focused").toBool());
                QCOMPARE(focusedNode(), QStringLiteral("Сохранить ZIP. Photos.zip"));
                QVERIFY(driver_->reach(Phase::ready, photos()));
            }
        }
    }

    // The ring follows the focus held, not the way it came: the window losing and getting back
    // its activation (a file dialog, another program) keeps it; a pointer's press hides it until
    // a key is pressed again.
    void theRingStaysWithTheFocusHeld() {
        QVERIFY(driver_->reach(Phase::ready, photos()));
        QQuickItem* source = screen_->item("source-plate");
        screen_->tabTo(screen_->childItem("source-plate", "plate-button"));
        QVERIFY(source->property("focused").toBool());
        QWindow other;
        other.resize(200, 200);
        other.show();
        other.requestActivate();
        QTRY_VERIFY(!screen_->view->isActive());
        QVERIFY(!source->property("focused").toBool());
        screen_->view->requestActivate();
        QTRY_VERIFY(screen_->view->isActive());
        QTRY_VERIFY(source->property("focused").toBool());
        QTest::mousePress(screen_->view.get(), Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseRelease(screen_->view.get(), Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(screen_->childItem("source-plate", "plate-button")->hasActiveFocus());
        QVERIFY(!source->property("focused").toBool());
        QTest::keyClick(screen_->view.get(), Qt::Key_Shift);
        QTRY_VERIFY(source->property("focused").toBool());
    }

    // The licence page from the keyboard: Tab goes from the close button to the list, where
    // each entry is named and the arrows move through them with the notice following, to the
    // notice, which the keys scroll, and back to the close button.
    void theLicencePageWorksFromTheKeyboard() {
        QQuickItem* version = screen_->item("version-button");
        screen_->tabTo(version);
        QTest::keyClick(screen_->view.get(), Qt::Key_Return);
        QTRY_VERIFY(object("about-dialog")->property("opened").toBool());
        QTest::keyClick(screen_->view.get(), Qt::Key_Tab, Qt::ShiftModifier);
        QTRY_VERIFY(screen_->item("view-licences")->hasActiveFocus());
        QTest::keyClick(screen_->view.get(), Qt::Key_Return);
        QTRY_VERIFY(object("licence-page")->property("opened").toBool());
        QTRY_VERIFY(screen_->item("close-licences")->hasActiveFocus());

        QStringList entries;
        collectNodes(QAccessible::queryAccessibleInterface(screen_->view.get()), QAccessible::ListItem,
                     &entries);
        QCOMPARE(entries.size(), screen_->licences->rowCount());
        QCOMPARE(entries.front(), QStringLiteral("libarchive"));

        QTest::keyClick(screen_->view.get(), Qt::Key_Tab);
        QTRY_COMPARE(focusedNode(), entries.front());
        const QString first = screen_->item("licence-text")->property("text").toString();
        QTest::keyClick(screen_->view.get(), Qt::Key_End);
        QTRY_COMPARE(focusedNode(), entries.back());
        QTest::keyClick(screen_->view.get(), Qt::Key_Home);
        QTRY_COMPARE(focusedNode(), entries.front());
        // libunarr shares libarchive's notice; the Material icons have one of their own.
        QTest::keyClick(screen_->view.get(), Qt::Key_Down);
        QTest::keyClick(screen_->view.get(), Qt::Key_Down);
        QTRY_COMPARE(focusedNode(), entries.at(2));
        QVERIFY(screen_->item("licence-text")->property("text").toString() != first);

        QTest::keyClick(screen_->view.get(), Qt::Key_Tab);
        QQuickItem* text = screen_->item("licence-text");
        QTRY_VERIFY(text->hasActiveFocus());
        QCOMPARE(focusedNode(), entries.at(2));  // the notice, named for its entry
        auto* flick = text->parentItem()->parentItem();
        QCOMPARE(flick->property("contentY").toReal(), 0.0);
        QTest::keyClick(screen_->view.get(), Qt::Key_PageDown);
        QTRY_VERIFY(flick->property("contentY").toReal() > 100);
        QTest::keyClick(screen_->view.get(), Qt::Key_End);
        QTRY_COMPARE(flick->property("contentY").toReal(),
                     flick->property("contentHeight").toReal() - flick->height());
        QTest::keyClick(screen_->view.get(), Qt::Key_Home);
        QTRY_COMPARE(flick->property("contentY").toReal(), 0.0);

        QTest::keyClick(screen_->view.get(), Qt::Key_Tab);
        QTRY_VERIFY(screen_->item("close-licences")->hasActiveFocus());
        QTest::keyClick(screen_->view.get(), Qt::Key_Escape);
        QTRY_VERIFY(object("about-dialog")->property("opened").toBool());
        QTest::keyClick(screen_->view.get(), Qt::Key_Escape);
        QTRY_VERIFY(version->hasActiveFocus());
    }

    // The arcs turn while busy, stop where they are, and go on from there; with reduced
    // motion they do not move, and a card lifts at once.
    void motion() {
        ManualAnimationDriver clock;  // the test decides how much time passes
        QVERIFY(driver_->reach(Phase::converting, photos()));
        QObject* core = screen_->item("transformation-core");
        const auto value = [core] { return core->property("motionValue").toReal(); };
        const qreal start = value();
        clock.step(16);
        clock.step(700);  // a tenth of a turn
        QVERIFY(value() > start + 0.05);

        screen_->motion->setReduced(true);
        const qreal frozen = value();
        clock.step(16);
        clock.step(2000);
        QCOMPARE(value(), frozen);

        screen_->motion->setReduced(false);
        clock.step(16);
        clock.step(700);
        QVERIFY(value() > frozen);
        QVERIFY(value() < frozen + 0.2);  // on from where it stood, no jump
    }

    // A card leans at rest and straightens and rises under the pointer: animated normally,
    // in the same frame with reduced motion.
    void aCardLifts_data() {
        QTest::addColumn<bool>("reduced");
        QTest::newRow("animated") << false;
        QTest::newRow("reduced motion") << true;
    }

    void aCardLifts() {
        QFETCH(bool, reduced);
        screen_->motion->setReduced(reduced);
        QQuickItem* source = screen_->item("source-plate");
        QCOMPARE(source->property("tiltAngle").toReal(), -0.035 * 180 / M_PI);
        // The shadow at rest and the raised one are each blurred once, for good, and
        // cross-faded as the card lifts.
        QQuickItem* rest = screen_->childItem("source-plate", "rest-shadow");
        QQuickItem* raised = screen_->childItem("source-plate", "raised-shadow");
        QCOMPARE(rest->property("blur").toReal(), 28.0);
        QCOMPARE(raised->property("blur").toReal(), 40.0);
        QCOMPARE(rest->opacity(), 1.0);
        QCOMPARE(raised->opacity(), 0.0);
        QTest::mouseMove(screen_->view.get(), source->mapToScene(QPointF(100, 100)).toPoint());
        QTRY_VERIFY(source->property("hovered").toBool());
        if (reduced) {
            QCOMPARE(source->property("tiltAngle").toReal(), 0.0);
            QCOMPARE(source->property("liftOffset").toReal(), -5.0);
            QCOMPARE(raised->opacity(), 1.0);
        } else {
            QVERIFY(source->property("tiltAngle").toReal() != 0.0);
            QVERIFY(raised->opacity() < 1.0);
            QTRY_COMPARE(source->property("tiltAngle").toReal(), 0.0);
            QTRY_COMPARE(source->property("liftOffset").toReal(), -5.0);
            QTRY_COMPARE(raised->opacity(), 1.0);
        }
        QCOMPARE(rest->opacity(), 0.0);
        QCOMPARE(rest->property("blur").toReal(), 28.0);
        QCOMPARE(raised->property("blur").toReal(), 40.0);
        QTest::mouseMove(screen_->view.get(), QPoint(2, 2));
        QTRY_COMPARE(source->property("tiltAngle").toReal(), -0.035 * 180 / M_PI);
        QTRY_COMPARE(rest->opacity(), 1.0);
        QCOMPARE(raised->opacity(), 0.0);
    }

    // A drop anywhere on the window: one local file is chosen as from the open dialog, with
    // the source card lifted while it hovers; anything else is refused as it enters.
    void dropsChooseOneLocalFile_data() {
        QTest::addColumn<int>("phase");
        QTest::addColumn<QStringList>("urls");
        QTest::addColumn<bool>("taken");
        const QString rar =
            QUrl::fromLocalFile(dir_.filePath(QStringLiteral("photos.rar"))).toString();
        const QString folder = QUrl::fromLocalFile(dir_.path()).toString();
        QTest::newRow("one file") << int(Phase::idle) << QStringList{rar} << true;
        QTest::newRow("one file, another chosen") << int(Phase::done) << QStringList{rar} << true;
        QTest::newRow("two files") << int(Phase::idle) << QStringList{rar, rar} << false;
        QTest::newRow("a folder") << int(Phase::idle) << QStringList{folder} << false;
        QTest::newRow("not local")
            << int(Phase::idle) << QStringList{QStringLiteral("https://example.org/a.rar")}
            << false;
        QTest::newRow("while converting") << int(Phase::converting) << QStringList{rar} << false;
    }

    void dropsChooseOneLocalFile() {
        QFETCH(int, phase);
        QFETCH(QStringList, urls);
        QFETCH(bool, taken);
        const brenmoor::domain::SelectedArchive other{dir_.filePath(QStringLiteral("other.rar")),
                                                      QStringLiteral("other.rar"), 10};
        fixtures::write_file(
            other.path.toStdString(),
            fixtures::write_rar5(fixtures::RarArchive{{fixtures::file_entry("b.txt", "beta")}}));
        QVERIFY(driver_->reach(static_cast<Phase>(phase), other));
        QCoreApplication::processEvents();
        QMimeData carried;
        QList<QUrl> list;
        for (const QString& url : urls)
            list.append(QUrl(url));
        carried.setUrls(list);
        QQuickItem* source = screen_->item("source-plate");
        const QPoint at = source->mapToScene(QPointF(100, 100)).toPoint();
        QTest::mouseMove(screen_->view.get(), QPoint(2, 2));
        QTRY_VERIFY(!source->property("hovered").toBool());

        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &carried, Qt::LeftButton, {});
        QCoreApplication::sendEvent(screen_->view.get(), &enter);
        QCOMPARE(enter.isAccepted(), taken);
        QCOMPARE(source->property("hovered").toBool(), taken);
        QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, &carried, Qt::LeftButton, {});
        QCoreApplication::sendEvent(screen_->view.get(), &drop);
        QCOMPARE(drop.isAccepted(), taken);
        QTRY_VERIFY(!driver_->controller.busy() || phase == int(Phase::converting));
        QCOMPARE(source->property("hovered").toBool(), false);
        if (taken) {
            QTRY_COMPARE(driver_->controller.phase(), Phase::ready);
            QCOMPARE(driver_->controller.archive()->path,
                     dir_.filePath(QStringLiteral("photos.rar")));
            QCOMPARE(driver_->controller.archive()->name, QStringLiteral("photos.rar"));
        } else {
            QCOMPARE(driver_->controller.phase(), static_cast<Phase>(phase));
            QCOMPARE(driver_->controller.archive().has_value(), phase != int(Phase::idle));
        }
        QVERIFY(driver_->gateway->selected.size() == (taken ? 1u : 0u));
    }

  private:
    // What the window shows once nothing moves any more: two pictures a while apart agree.
    QImage settledPicture() {
        QImage before = screen_->view->grabWindow();
        for (int tries = 0; tries < 50; ++tries) {
            QTest::qWait(100);
            QImage now = screen_->view->grabWindow();
            if (now == before) return now;
            before = std::move(now);
        }
        qWarning("the picture never settled");
        return before;
    }
    // Kept for review by eye beside the other pictures of the screen.
    static void savePicture(const QImage& picture, const QString& name) {
        const QDir folder(QStringLiteral(SCREENS_DIR));
        QDir().mkpath(folder.path());
        picture.save(folder.filePath(name + QStringLiteral(".png")));
    }
    static QRectF sceneRect(QQuickItem* item) {
        return QRectF(item->mapToScene(QPointF(0, 0)), item->size());
    }
    static QColor blend(QColor below, QColor above, double opacity) {
        const auto mix = [opacity](int a, int b) {
            return int(std::lround(a * (1 - opacity) + b * opacity));
        };
        return QColor(mix(below.red(), above.red()), mix(below.green(), above.green()),
                      mix(below.blue(), above.blue()));
    }
    static bool near(QColor a, QColor b) {
        return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 &&
               std::abs(a.blue() - b.blue()) <= 3;
    }
    // A press of a held key's auto-repeat, as the window system delivers it.
    void repeatKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        qt_handleKeyEvent(screen_->view.get(), QEvent::KeyPress, key, modifiers, QString(), true);
        qt_handleKeyEvent(screen_->view.get(), QEvent::KeyRelease, key, modifiers, QString(), true);
    }
    // The name of the node a screen reader is told has the focus.
    QString focusedNode() const {
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(screen_->view.get());
        while (node != nullptr) {
            QAccessibleInterface* next = node->focusChild();
            if (next == nullptr || next == node) break;
            node = next;
        }
        return node != nullptr ? node->text(QAccessible::Name) : QString();
    }
    static void collectNodes(QAccessibleInterface* node, QAccessible::Role role,
                             QStringList* names) {
        if (node == nullptr) return;
        if (node->role() == role) names->append(node->text(QAccessible::Name));
        for (int i = 0; i < node->childCount(); ++i)
            collectNodes(node->child(i), role, names);
    }
    // An archive the core refuses: one name twice.
    brenmoor::domain::SelectedArchive refused() const {
        fixtures::write_file(
            path("twice.rar"),
            fixtures::write_rar5(fixtures::RarArchive{
                {fixtures::file_entry("a.txt", "one"), fixtures::file_entry("a.txt", "two")}}));
        return {dir_.filePath(QStringLiteral("twice.rar")), QStringLiteral("twice.rar"), 100};
    }

    std::string path(const char* name) const {
        return dir_.filePath(QString::fromLatin1(name)).toStdString();
    }
    brenmoor::domain::SelectedArchive photos() const {
        return {dir_.filePath(QStringLiteral("photos.rar")), QStringLiteral("Photos.RAR"), 1536};
    }
    QObject* object(const char* name) const {
        auto* found = screen_->view->rootObject()->findChild<QObject*>(QString::fromLatin1(name));
        if (found == nullptr) qFatal("no object %s", name);
        return found;
    }
    QString text(const char* name) const {
        return screen_->item(name)->property("text").toString();
    }
    QString childText(const char* parent, const char* name) const {
        return screen_->childItem(parent, name)->property("text").toString();
    }
    QRectF boundsInStation(const char* name) const {
        QQuickItem* target = screen_->item(name);
        return QRectF(target->mapToItem(screen_->item("station"), QPointF(0, 0)), target->size());
    }
    void checkPlate(const char* name, const PlateState& state) {
        QCOMPARE(childText(name, "plate-format"), state.format());
        QCOMPARE(childText(name, "plate-caption"), state.caption());
        QCOMPARE(childText(name, "plate-title"), state.title());
        QCOMPARE(childText(name, "plate-action"), state.actionLabel());
        QCOMPARE(childText(name, "plate-hint"), state.hint());
        QCOMPARE(screen_->childItem(name, "plate-button")->isEnabled(), state.enabled());
    }

    QTemporaryDir dir_;
    std::vector<std::unique_ptr<QTranslator>> translators_;
    LicenceRegistry registry_;
    std::unique_ptr<WorkflowDriver> driver_;
    std::unique_ptr<ShownScreen> screen_;
};

QTEST_MAIN(ConverterScreenTest)
#include "converter_screen_test.moc"
