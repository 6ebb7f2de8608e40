// Quits the application while a conversion runs, the way closing the window does, with the real
// converter and desktop gateway and a core whose job runs until it is cancelled. Usage:
// quit_during_work CORE_LIBRARY INPUT. Exits 0 after a clean quit; the test then looks for
// crashes and leftover work folders.

#include <QCoreApplication>
#include <QTimer>
#include <cstdio>

#include "application/conversion_controller.h"
#include "archive_core/native_archive_converter.h"
#include "core/include/brenmoor_core.h"
#include "platform/desktop_file_gateway.h"

using namespace brenmoor;

namespace {

// The person at the open dialog picks the given archive.
class PickArchive : public platform::FileDialogs {
  public:
    explicit PickArchive(QString path) : path_(std::move(path)) {}
    void openArchive(const QString&, Answer answer) override {
        QTimer::singleShot(0, [answer, path = path_] { answer(path); });
    }
    void saveZip(const QString&, const QString&, const QString&, Answer answer) override {
        QTimer::singleShot(0, [answer] { answer(std::nullopt); });
    }
    void askToDropResult(const QString&, domain::UnsavedResultLeaving,
                         std::function<void(bool)> answer) override {
        QTimer::singleShot(0, [answer] { answer(false); });
    }

  private:
    QString path_;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3) return 64;
    archive_core::NativeArchiveConverter converter(
        std::make_shared<archive_core::NativeBindings>(QString::fromLocal8Bit(argv[1])),
        BRENMOOR_STANDARD_MAX_BYTES, BRENMOOR_STANDARD_MAX_ENTRIES);
    auto gateway = std::make_shared<platform::DesktopFileGateway>(
        std::make_unique<PickArchive>(QString::fromLocal8Bit(argv[2])));
    application::ConversionController controller(converter, gateway);
    // As the composition root joins them.
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &controller,
                     &application::ConversionController::shutDown);

    bool started = false;
    QObject::connect(&controller, &application::ConversionController::changed, [&] {
        using Phase = application::ConversionController::ConversionPhase;
        if (controller.phase() == Phase::ready && !started) {
            started = true;
            controller.convert();
        } else if (controller.phase() == Phase::converting &&
                   !controller.workspacePath().isNull()) {
            QCoreApplication::quit();  // at the job's first tick: it runs
        } else if (controller.phase() == Phase::readyToSave) {
            std::fputs("the conversion finished before the quit\n", stderr);
            QCoreApplication::exit(3);
        }
    });
    controller.chooseArchive();
    return app.exec();
}
