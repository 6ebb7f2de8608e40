/*
 * Builds the whole program inside one view: the toolkit and notices first, then the converter, the
 * controller that drives it, the screen model that follows the controller, and last the root
 * component. What it keeps sits in one Parts object, whose pieces refer to each other by reference
 * or raw pointer, so their lifetimes hang on its member order. After the start, a chosen path goes
 * in through the controller, and progress goes out from the screen model to the task bar.
 */
#include "main/application_start.h"

#include <QCoreApplication>
#include <QQuickView>
#include <vector>

#include "application/conversion_controller.h"
#include "archive_core/native_archive_converter.h"
#include "core/include/brenmoor_core.h"
#include "main/attention_when_away.h"
#include "main/close_asks_first.h"
#include "platform/desktop_notices.h"
#include "platform/file_gateway_factory.h"
#include "platform/launcher_progress_factory.h"
#include "platform/motion_preference.h"
#include "presentation/converter_screen_model.h"
#include "presentation/notices/brenmoor_notices.h"
#include "presentation/notices/licence_model.h"
#include "presentation/notices/licence_registry.h"
#include "presentation/screen_loader.h"

namespace brenmoor::app {

// Members are destroyed in reverse order of declaration, so the screen goes before the controller
// it refers to, the controller before the converter, and the licence model before the registry. A
// new member belongs below whatever it points to.
class Application::Parts {
  public:
    std::vector<std::unique_ptr<QTranslator>> translators;
    presentation::LicenceRegistry notices;
    std::unique_ptr<presentation::LicenceModel> licenceModel;
    std::unique_ptr<archive_core::NativeArchiveConverter> converter;
    std::unique_ptr<application::ConversionController> controller;
    std::unique_ptr<presentation::ConverterScreenModel> screen;
    std::unique_ptr<platform::LauncherProgress> launcher;
    platform::MotionPreference motion;
    platform::DesktopNotices desktopNotices;
};

Application::Application(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}

// Defaulted here rather than in the header because deleting the unique_ptr needs Parts to be a
// complete type.
Application::~Application() = default;

void Application::chooseArchive(const QString& path) {
    parts_->controller->chooseArchiveAt(path);
}

std::unique_ptr<Application> Application::start(QQuickView& view, QString* error) {
    auto parts = std::make_unique<Parts>();
    presentation::prepareToolkit(parts->translators);
    // Nothing is read until the licence page opens.
    presentation::registerBrenmoorNotices(parts->notices);
    parts->licenceModel = std::make_unique<presentation::LicenceModel>(&parts->notices);

    auto gateway = platform::createFileGateway(&view);
    parts->converter = std::make_unique<archive_core::NativeArchiveConverter>(
        std::make_shared<archive_core::NativeBindings>(
            archive_core::NativeBindings::besideProgram()),
        BRENMOOR_STANDARD_MAX_BYTES, BRENMOOR_STANDARD_MAX_ENTRIES);
    parts->controller =
        std::make_unique<application::ConversionController>(*parts->converter, gateway);
    // The window owns both.
    new CloseAsksFirst(view, *parts->controller);
    new AttentionWhenAway(view, *parts->controller, parts->desktopNotices);
    // A thread still running at exit would abort the process: quitting stops the work first.
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
                     parts->controller.get(), &application::ConversionController::shutDown);
    parts->screen = std::make_unique<presentation::ConverterScreenModel>(*parts->controller);
    // The task bar shows what the screen shows: the share while it is told, nothing after.
    parts->launcher = platform::createLauncherProgress(&view);
    QObject::connect(parts->screen.get(), &presentation::ConverterScreenModel::percentChanged,
                     parts->screen.get(),
                     [screen = parts->screen.get(), launcher = parts->launcher.get()] {
                         // A negative percent means there is no share to show; otherwise 45
                         // becomes 0.45 for the launcher.
                         if (screen->percent() < 0) return launcher->clear();
                         launcher->show(screen->percent() / 100.0);
                     });

    const presentation::ScreenObjects objects{parts->screen.get(), &parts->motion,
                                              parts->licenceModel.get()};
    if (!presentation::loadScreen(view, objects, error)) return nullptr;
    // The constructor is private, out of make_unique's reach. Moving the pointer leaves Parts
    // where it is, so the addresses handed out above stay valid.
    return std::unique_ptr<Application>(new Application(std::move(parts)));
}

}  // namespace brenmoor::app
