#include "tests/presentation/shown_screen.h"

#include <QtTest>

#include "presentation/screen_loader.h"

using namespace brenmoor::presentation;

ShownScreen::ShownScreen(WorkflowDriver& driver, LicenceRegistry& registry, bool reduced_motion)
    : model(std::make_unique<ConverterScreenModel>(driver.controller)),
      motion(std::make_unique<brenmoor::platform::MotionPreference>(reduced_motion, nullptr)),
      licences(std::make_unique<LicenceModel>(&registry)),
      view(std::make_unique<QQuickView>()) {}

bool ShownScreen::show(QString& error) {
    if (!loadScreen(*view, {model.get(), motion.get(), licences.get()}, &error)) return false;
    view->resize(1080, 800);
    view->show();
    if (!QTest::qWaitForWindowExposed(view.get())) {
        error = QStringLiteral("the window was not exposed");
        return false;
    }
    view->requestActivate();
    if (!QTest::qWaitForWindowActive(view.get())) {
        error = QStringLiteral("the window did not become active");
        return false;
    }
    return true;
}
