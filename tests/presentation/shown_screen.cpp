/*
 * Puts the QML screen in a real window over the driver's controller and lets tests find, click and
 * tab to its items. show() has to succeed first, because lookups start from the root object that
 * loading creates. It reports failure through its error text, while a missing item ends the whole
 * test program.
 */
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
    // Items gain active focus only while the window has it, and tabTo waits for exactly that.
    view->requestActivate();
    if (!QTest::qWaitForWindowActive(view.get())) {
        error = QStringLiteral("the window did not become active");
        return false;
    }
    return true;
}

// Searches the whole tree by objectName; qFatal aborts, so callers never get null.
QQuickItem* ShownScreen::item(const char* name) const {
    auto* found = view->rootObject()->findChild<QQuickItem*>(QString::fromLatin1(name));
    if (found == nullptr) qFatal("no item %s", name);
    return found;
}

QQuickItem* ShownScreen::childItem(const char* parent, const char* name) const {
    auto* found = item(parent)->findChild<QQuickItem*>(QString::fromLatin1(name));
    if (found == nullptr) qFatal("no item %s in %s", name, parent);
    return found;
}

void ShownScreen::click(const char* name) {
    QQuickItem* target = item(name);
    // The centre is in the item's own coordinates, but the click needs the window's.
    const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    QTest::mouseClick(view.get(), Qt::LeftButton, {}, centre.toPoint());
}

// Tab is pressed before the first check, so a target already focused has to be reached again.
void ShownScreen::tabTo(QQuickItem* target) {
    for (int presses = 0; presses < 12; ++presses) {
        QTest::keyClick(view.get(), Qt::Key_Tab);
        if (target->hasActiveFocus()) return;
    }
    // QFAIL returns from this function only; the calling test runs on, marked as failed.
    QFAIL("Tab never reached the item");
}
