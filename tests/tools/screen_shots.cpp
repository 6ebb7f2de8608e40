// Renders the converter screen in every phase, in the wide and the compact layout, to PNG files
// for review by eye, and checks each picture where it speaks of the phase: the source card's
// peach, the result card's near-black or lavender, the core's disc in the look of the phase, the
// about dialog's darkened surround, the licence page's own colour; for a protected archive the
// password step (its panel, the field holding the keyboard and its mask, a refusal, hidden
// names) and the ZIP's protection on the result card and in the note below the status. Usage:
// screen_shots OUTPUT_FOLDER; exit code 1 when a picture is wrong or cannot be made.

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLibrary>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "archive_core/password_text.h"
#include "platform/motion_preference.h"
#include "presentation/converter_screen_model.h"
#include "presentation/notices/brenmoor_notices.h"
#include "presentation/notices/licence_model.h"
#include "presentation/notices/licence_registry.h"
#include "presentation/screen_loader.h"
#include "tests/application/workflow_driver.h"
#include "tests/support/rar_entries.h"
#include "tests/support/rar_writer.h"
#include "tests/support/test_data.h"

using namespace brenmoor::presentation;
using Phase = WorkflowDriver::Phase;
namespace fixtures = brenmoor::testing;

namespace {

// The colours the pictures are checked for, as the screen's look describes them.
const QColor kPeach(0xFF, 0xC0, 0xA5);
const QColor kPendingCard(0x26, 0x24, 0x2E);
const QColor kLavender(0xC5, 0xB6, 0xFC);
const QColor kCoral(0xFF, 0x80, 0x6B);
const QColor kSurface(0x1C, 0x1C, 0x20);
const QColor kCanvas(0x14, 0x14, 0x16);
const QColor kInk(0xF5, 0xF2, 0xED);
const QColor kErrorInk(0xFF, 0xC0, 0xA5);
const QColor kOnCoral(0x30, 0x22, 0x1F);
const QColor kLine(0x32, 0x32, 0x37);
const QColor kMutedInk(0x9B, 0x99, 0xA2);

int failures = 0;

void fail(const QString& what) {
    std::fprintf(stderr, "%s\n", qPrintable(what));
    ++failures;
}

bool near(QColor a, QColor b) {
    return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2 &&
           std::abs(a.blue() - b.blue()) <= 2;
}

// What the view shows once nothing moves any more: two pictures a while apart agree.
QImage settledPicture(QQuickView& view) {
    QImage before = view.grabWindow();
    for (int tries = 0; tries < 50; ++tries) {
        QTest::qWait(100);
        QImage now = view.grabWindow();
        if (now == before) return now;
        before = std::move(now);
    }
    return before;
}

QQuickItem* item(QQuickView& view, const char* name) {
    auto* found = view.rootObject()->findChild<QQuickItem*>(QString::fromLatin1(name));
    if (found == nullptr) qFatal("no item %s", name);
    return found;
}

// The colour of `picture` at `point` of `name`'s item.
QColor colourAt(QQuickView& view, const QImage& picture, const char* name, QPointF point) {
    return picture.pixelColor(item(view, name)->mapToScene(point).toPoint());
}

QColor blend(QColor below, QColor above, double opacity) {
    const auto mix = [opacity](int a, int b) {
        return int(std::lround(a * (1 - opacity) + b * opacity));
    };
    return QColor(mix(below.red(), above.red()), mix(below.green(), above.green()),
                  mix(below.blue(), above.blue()));
}

void expectColour(const QString& picture, const char* where, QColor seen, QColor expected) {
    if (!near(seen, expected)) {
        fail(QStringLiteral("%1: %2 is %3, not %4")
                 .arg(picture, QString::fromLatin1(where), seen.name(), expected.name()));
    }
}

// The look of each phase where the pictures show it: the result card's colour and the core's
// disc (no action, no archive: the dark disc; otherwise coral, lavender once a ZIP exists).
void checkPhase(QQuickView& view, const QImage& picture, Phase phase, const QString& name) {
    const bool complete = phase == Phase::readyToSave || phase == Phase::saving ||
                          phase == Phase::done;
    // Between the title and the rule, where a card shows nothing but its colour.
    const QPointF cardFace(119, 200);
    expectColour(name, "the source card", colourAt(view, picture, "source-plate", cardFace),
                 kPeach);
    expectColour(name, "the result card", colourAt(view, picture, "output-plate", cardFace),
                 complete ? kLavender : kPendingCard);
    // Left of the arrow or check in the 82-pixel disc: dark while it has nothing to do.
    const bool still = phase == Phase::idle || phase == Phase::awaitingPassword;
    const QColor disc = still ? kSurface : complete ? kLavender : kCoral;
    expectColour(name, "the core's disc",
                 colourAt(view, picture, "transform-action", QPointF(12, 41)), disc);
}

void save(const QImage& picture, const QString& file);

// A conversion 30 % of the way through an archive that declared its size: the outer ring of the
// orbit is filled from the top to a little past four o'clock, and no further.
void checkShare(QQuickView& view, const QImage& picture, bool compact, const QString& name) {
    QQuickItem* orbit = item(view, "orbit-layer");
    const QPointF centre(orbit->width() / 2, compact ? 77 : 118);
    const auto onRing = [&](qreal degreesFromTop) {
        const qreal angle = qDegreesToRadians(degreesFromTop);
        return picture.pixelColor(
            orbit->mapToScene(centre + 108 * QPointF(std::sin(angle), -std::cos(angle))).toPoint());
    };
    // In the compact layout the source card hides the ring's top.
    const std::vector<qreal> filledAt =
        compact ? std::vector<qreal>{75, 100} : std::vector<qreal>{20, 60, 100};
    for (const qreal filled : filledAt) {
        const QColor seen = onRing(filled);
        // The coral ring, not the peach card nor the dark ground.
        if (seen.red() < 160 || seen.red() - seen.blue() < 60 || seen.green() > 150) {
            fail(QStringLiteral("%1: the ring at %2 degrees is %3, not filled")
                     .arg(name).arg(filled).arg(seen.name()));
        }
    }
    for (const qreal empty : {130.0, 180.0}) {
        const QColor seen = onRing(empty);
        if (seen.red() > 100) {
            fail(QStringLiteral("%1: the ring at %2 degrees is %3, filled past the share")
                     .arg(name).arg(empty).arg(seen.name()));
        }
    }
}

// The screen while a stand-in job, 30 % done and going at a settled pace, waits for us.
bool shareShot(const QDir& out, const QString& temp, const char* layout, QSize size,
               brenmoor::platform::MotionPreference& motion, LicenceModel& licences) {
    QLibrary fake(QStringLiteral(FAKE_CORE));
    using Pair = void (*)(std::uint64_t, std::uint64_t);
    const auto setCounters = reinterpret_cast<Pair>(fake.resolve("fake_set_counters"));
    const auto setTotals = reinterpret_cast<Pair>(fake.resolve("fake_set_totals"));
    const auto release = reinterpret_cast<void (*)(bool)>(fake.resolve("fake_release"));
    if (!setCounters || !setTotals || !release) return false;
    WorkflowDriver driver(QStringLiteral(FAKE_CORE), temp);
    qint64 now = 0;
    ConverterScreenModel model(driver.controller, nullptr, [&now] { return now; });
    QQuickView view;
    QString error;
    if (!loadScreen(view, {&model, &motion, &licences}, &error)) return false;
    view.resize(size);
    view.show();
    constexpr std::uint64_t kMiB = 1 << 20;
    setTotals(40, 100 * kMiB);
    setCounters(0, 0);
    const bool reached =
        QTest::qWaitForWindowExposed(&view) &&
        driver.choose({QStringLiteral("held"), QStringLiteral("Отпуск 2026.rar"), 1536}) && [&] {
            driver.controller.convert();
            if (!QTest::qWaitFor([&] { return model.percent() == 0; })) return false;
            now = 10000;
            setCounters(12, 30 * kMiB);
            return QTest::qWaitFor([&] { return model.detailLine().contains(u"осталось"); });
        }();
    if (reached) {
        const QString name = QStringLiteral("converting-30-") + QString::fromLatin1(layout);
        const QImage picture = settledPicture(view);
        save(picture, out.filePath(name + QStringLiteral(".png")));
        checkPhase(view, picture, Phase::converting, name);
        checkShare(view, picture, size.width() < 720, name);
    }
    release(true);
    const bool ended =
        QTest::qWaitFor([&] { return driver.controller.phase() == Phase::readyToSave; });
    release(false);
    setTotals(0, 0);
    return reached && ended;
}

// How much of `name`'s item, in `picture`, is drawn in `colour` (text, an icon): the share of
// its pixels within a small distance of it.
double shareIn(QQuickView& view, const QImage& picture, const char* name, QColor colour,
               const char* within = nullptr) {
    QQuickItem* found = within == nullptr
                            ? item(view, name)
                            : item(view, within)->findChild<QQuickItem*>(QString::fromLatin1(name));
    if (found == nullptr) qFatal("no item %s", name);
    const QRect area = found->mapRectToScene(found->boundingRect()).toRect() & picture.rect();
    int close = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor seen = picture.pixelColor(x, y);
            if (std::abs(seen.red() - colour.red()) + std::abs(seen.green() - colour.green()) +
                    std::abs(seen.blue() - colour.blue()) <
                40) {
                ++close;
            }
        }
    }
    return area.isEmpty() ? 0 : double(close) / (area.width() * area.height());
}

void expectDrawn(const QString& picture, const char* where, double share) {
    if (share < 0.01) {
        fail(QStringLiteral("%1: %2 is not drawn (%3 of it)")
                 .arg(picture, QString::fromLatin1(where))
                 .arg(share));
    }
}

// The protected archive's steps: asked with six characters typed, refused, asked for one that
// hides its names too, and its ZIP, protected or plain, before and after saving.
bool passwordShots(const QDir& out, const QString& temp, const char* layout, QSize size,
                   brenmoor::platform::MotionPreference& motion, LicenceModel& licences,
                   const brenmoor::domain::SelectedArchive& data,
                   const brenmoor::domain::SelectedArchive& headers) {
    enum class Step { asked, refused, namesHidden, protectedZip, plainZip, savedProtected };
    for (const Step step : {Step::asked, Step::refused, Step::namesHidden, Step::protectedZip,
                            Step::plainZip, Step::savedProtected}) {
        WorkflowDriver driver(QStringLiteral(REAL_CORE), temp);
        driver.gateway->exportDestination = QDir(temp).filePath(QStringLiteral("Отпуск.zip"));
        ConverterScreenModel model(driver.controller);
        QQuickView view;
        QString error;
        if (!loadScreen(view, {&model, &motion, &licences}, &error)) return false;
        view.resize(size);
        view.show();
        auto& controller = driver.controller;
        const auto answer = [&](const char* password, Phase then) {
            controller.convertWithPassword(
                brenmoor::archive_core::PasswordText(QString::fromUtf8(password)));
            return QTest::qWaitFor([&] { return controller.phase() == then; }, 20000);
        };
        if (!QTest::qWaitForWindowExposed(&view) ||
            !driver.reach(Phase::awaitingPassword,
                          step == Step::namesHidden || step == Step::plainZip ? headers : data)) {
            return false;
        }
        bool reached = true;
        const char* stepName = "";
        switch (step) {
            case Step::asked:
            case Step::namesHidden:
                stepName = step == Step::asked ? "asked" : "names-hidden";
                view.requestActivate();
                reached = QTest::qWaitForWindowActive(&view) && QTest::qWaitFor([&] {
                              return item(view, "password-field")->hasActiveFocus();
                          });
                for (const char key : {'s', 'e', 'c', 'r', 'e', 't'})
                    QTest::keyClick(&view, key);
                break;
            case Step::refused:
                stepName = "refused";
                reached = answer("не тот", Phase::awaitingPassword) &&
                          !controller.passwordRefusal().isNull();
                break;
            case Step::protectedZip:
                stepName = "protected-zip";
                reached = answer("пароль №5", Phase::readyToSave);
                break;
            case Step::plainZip:
                stepName = "plain-zip";
                controller.setProtectZip(false);
                reached = answer("пароль №5", Phase::readyToSave);
                break;
            case Step::savedProtected:
                stepName = "saved-protected";
                reached = answer("пароль №5", Phase::readyToSave);
                controller.save();
                reached = reached && QTest::qWaitFor([&] { return controller.isSaved(); });
                break;
        }
        if (!reached) {
            std::fprintf(stderr, "could not show the password step %s\n", stepName);
            return false;
        }
        const QString name = QStringLiteral("password-") + QString::fromLatin1(stepName) +
                             QLatin1Char('-') + QString::fromLatin1(layout);
        const QImage picture = settledPicture(view);
        save(picture, out.filePath(name + QStringLiteral(".png")));
        const bool asking = controller.isAskingPassword();
        checkPhase(view, picture, controller.phase(), name);
        if (asking) {
            // The panel's lavender tint at its left edge, the field's frame in the colour of
            // the keyboard's focus, and what it asks in the screen's ink.
            QQuickItem* panel = item(view, "password-panel");
            const QRectF area = panel->mapRectToScene(panel->boundingRect());
            expectColour(name, "the password panel",
                         picture.pixelColor(QPoint(int(area.left()) + 8, int(area.center().y()))),
                         blend(kCanvas, kLavender, 0.06));
            QQuickItem* field = item(view, "password-field");
            const QPointF frame = field->mapToScene(QPointF(0.5, field->height() / 2));
            expectColour(name, "the field's frame", picture.pixelColor(frame.toPoint()), kLavender);
            expectDrawn(name, "the question", shareIn(view, picture, "password-question", kInk));
            if (step == Step::refused) {
                expectDrawn(name, "the refusal",
                            shareIn(view, picture, "password-refusal", kErrorInk));
            } else {
                expectDrawn(name, "the mask in the field",
                            shareIn(view, picture, "password-field", kInk));
            }
            continue;
        }
        // The ZIP's protection on the card, dark on lavender, and the note below the status,
        // with what the ZIP shows that the RAR hid until it is saved.
        expectDrawn(name, "the card's protection",
                    shareIn(view, picture, "plate-protection", blend(kLavender, kOnCoral, 0.8),
                            "output-plate"));
        expectDrawn(name, "the protection note", shareIn(view, picture, "protection-note", kInk));
        QQuickItem* note = item(view, "protection-note-panel");
        const QPointF edge = note->mapToScene(QPointF(0, note->height() / 2));
        expectColour(name, "the note's frame",
                     picture.pixelColor(int(std::floor(edge.x())), int(edge.y())), kLine);
        if (step == Step::plainZip) {
            expectDrawn(name, "what the ZIP shows",
                        shareIn(view, picture, "names-note", kMutedInk));
        }
    }
    return true;
}

void save(const QImage& picture, const QString& file) {
    if (picture.isNull() || !picture.save(file)) fail(QStringLiteral("cannot save ") + file);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: screen_shots OUTPUT_FOLDER\n", stderr);
        return 64;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(out.path());
    QTemporaryDir work;
    const QString rar = work.filePath(QStringLiteral("Отпуск 2026.rar"));
    fixtures::write_file(rar.toStdString(),
                         fixtures::write_rar5(fixtures::RarArchive{
                             {fixtures::file_entry("a.txt", fixtures::random_bytes(200000, 1))}}));
    const brenmoor::domain::SelectedArchive archive{rar, QStringLiteral("Отпуск 2026.rar"), 1536};
    // The same, protected by a password: its data, and its names too.
    fixtures::RarArchive locked = fixtures::with_password(
        {fixtures::secret_file("Документы/отчёт.txt", "hidden\n"),
         fixtures::secret_file("море.jpg", fixtures::random_bytes(50000, 2))},
        "пароль №5", 12);
    const QString lockedRar = work.filePath(QStringLiteral("Отпуск-защищён.rar"));
    fixtures::write_file(lockedRar.toStdString(), fixtures::write_rar5(locked));
    locked.encrypted_headers = true;
    const QString hiddenRar = work.filePath(QStringLiteral("Отпуск-скрыт.rar"));
    fixtures::write_file(hiddenRar.toStdString(), fixtures::write_rar5(locked));
    const brenmoor::domain::SelectedArchive lockedArchive{
        lockedRar, QStringLiteral("Отпуск-защищён.rar"), QFileInfo(lockedRar).size()};
    const brenmoor::domain::SelectedArchive hiddenArchive{
        hiddenRar, QStringLiteral("Отпуск-скрыт.rar"), QFileInfo(hiddenRar).size()};

    std::vector<std::unique_ptr<QTranslator>> translators;
    prepareToolkit(translators);
    LicenceRegistry registry;
    registerBrenmoorNotices(registry);
    brenmoor::platform::MotionPreference motion(true, nullptr);  // still pictures

    const struct {
        const char* name;
        QSize size;
    } layouts[] = {{"wide", QSize(1080, 800)}, {"compact", QSize(640, 1200)}};
    for (const auto& layout : layouts) {
        LicenceModel passwordLicences(&registry);
        if (!passwordShots(out, work.path(), layout.name, layout.size, motion, passwordLicences,
                           lockedArchive, hiddenArchive)) {
            std::fputs("could not show the password steps\n", stderr);
            return 1;
        }
        for (Phase phase : {Phase::idle, Phase::ready, Phase::converting, Phase::cancelling,
                            Phase::readyToSave, Phase::saving, Phase::done}) {
            WorkflowDriver driver(QStringLiteral(REAL_CORE), work.path());
            driver.gateway->exportDestination = work.filePath(QStringLiteral("Отпуск.zip"));
            ConverterScreenModel model(driver.controller);
            LicenceModel licences(&registry);
            QQuickView view;
            QString error;
            if (!loadScreen(view, {&model, &motion, &licences}, &error)) {
                std::fprintf(stderr, "%s\n", qPrintable(error));
                return 1;
            }
            view.resize(layout.size);
            view.show();
            if (!QTest::qWaitForWindowExposed(&view) || !driver.reach(phase, archive)) {
                std::fprintf(
                    stderr, "could not reach %s\n",
                    qPrintable(brenmoor::application::ConversionController::phaseText(phase)));
                return 1;
            }
            const QString name =
                brenmoor::application::ConversionController::phaseText(phase).mid(16) +
                QLatin1Char('-') + QString::fromLatin1(layout.name);
            const QImage picture = settledPicture(view);
            save(picture, out.filePath(name + QStringLiteral(".png")));
            checkPhase(view, picture, phase, name);
            if (phase == Phase::converting &&
                !shareShot(out, work.path(), layout.name, layout.size, motion, licences)) {
                std::fputs("could not show a conversion at 30 %\n", stderr);
                return 1;
            }
            if (phase != Phase::idle) continue;
            // The two dialogs over the screen: each darkens what it leaves in view.
            const QPoint beside(30, layout.size.height() / 2);
            for (const char* popup : {"about-dialog", "licence-page"}) {
                QObject* dialog = view.rootObject()->findChild<QObject*>(popup);
                QMetaObject::invokeMethod(dialog, "open");
                if (!QTest::qWaitFor([dialog] { return dialog->property("opened").toBool(); })) {
                    std::fprintf(stderr, "%s did not open\n", popup);
                    return 1;
                }
                const QImage over = settledPicture(view);
                const QString dialogName = QString::fromLatin1(popup) + QLatin1Char('-') +
                                           QString::fromLatin1(layout.name);
                save(over, out.filePath(dialogName + QStringLiteral(".png")));
                if (QByteArray(popup) == "licence-page") {
                    // A page of its own over the whole window, in the page's colour.
                    expectColour(dialogName, "the page beside its title",
                                 over.pixelColor(QPoint(300, 36)), kCanvas);
                } else if (over.pixelColor(beside).lightness() >=
                           picture.pixelColor(beside).lightness() * 3 / 4) {
                    fail(dialogName + QStringLiteral(": the screen beside it is not darkened"));
                }
                QMetaObject::invokeMethod(dialog, "close");
                if (!QTest::qWaitFor([dialog] { return !dialog->property("visible").toBool(); })) {
                    std::fprintf(stderr, "%s did not close\n", popup);
                    return 1;
                }
            }
        }
    }
    return failures == 0 ? 0 : 1;
}
