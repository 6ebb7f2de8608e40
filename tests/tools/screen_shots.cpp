// Renders the converter screen in every phase, in the wide and the compact layout, to PNG files
// for review by eye. Usage: screen_shots OUTPUT_FOLDER. Fails when a picture comes out empty.

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdio>

#include "platform/motion_preference.h"
#include "presentation/converter_screen_model.h"
#include "presentation/notices/brenmoor_notices.h"
#include "presentation/notices/licence_model.h"
#include "presentation/notices/licence_registry.h"
#include "presentation/screen_loader.h"
#include "tests/application/workflow_driver.h"
#include "tests/support/rar_writer.h"
#include "tests/support/test_data.h"

using namespace brenmoor::presentation;
using Phase = WorkflowDriver::Phase;
namespace fixtures = brenmoor::testing;

namespace {

// A picture of one colour means nothing was drawn.
bool hasContent(const QImage& image) {
    if (image.isNull()) return false;
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); y += 7) {
        for (int x = 0; x < image.width(); x += 7) {
            if (image.pixel(x, y) != first) return true;
        }
    }
    return false;
}

// Saves what the view shows now; 1 when the picture is empty or cannot be written.
int shoot(QQuickView& view, const QString& file) {
    QTest::qWait(50);
    const QImage image = view.grabWindow();
    if (hasContent(image) && image.save(file)) return 0;
    std::fprintf(stderr, "empty or unsaved picture: %s\n", qPrintable(file));
    return 1;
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

    std::vector<std::unique_ptr<QTranslator>> translators;
    prepareToolkit(translators);
    LicenceRegistry registry;
    registerBrenmoorNotices(registry);
    brenmoor::platform::MotionPreference motion(true, nullptr);  // still pictures

    int failures = 0;
    const struct {
        const char* name;
        QSize size;
    } layouts[] = {{"wide", QSize(1080, 800)}, {"compact", QSize(640, 1200)}};
    for (const auto& layout : layouts) {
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
            const QString phaseName =
                brenmoor::application::ConversionController::phaseText(phase).mid(16);
            failures += shoot(
                view, out.filePath(phaseName + QLatin1Char('-') + QString::fromLatin1(layout.name) +
                                   QStringLiteral(".png")));
            if (phase == Phase::idle) {
                // The two dialogs over the screen.
                for (const char* popup : {"about-dialog", "licence-page"}) {
                    QObject* dialog = view.rootObject()->findChild<QObject*>(popup);
                    QMetaObject::invokeMethod(dialog, "open");
                    if (!QTest::qWaitFor(
                            [dialog] { return dialog->property("opened").toBool(); })) {
                        std::fprintf(stderr, "%s did not open\n", popup);
                        return 1;
                    }
                    QTest::qWait(400);  // the settled picture: every fade has ended
                    failures +=
                        shoot(view, out.filePath(QString::fromLatin1(popup) + QLatin1Char('-') +
                                                 QString::fromLatin1(layout.name) +
                                                 QStringLiteral(".png")));
                    QMetaObject::invokeMethod(dialog, "close");
                }
            }
        }
    }
    return failures == 0 ? 0 : 1;
}
