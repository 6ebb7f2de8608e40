#pragma once

// The QML screen over a real workflow as the screen tests drive it: its model on the driver's
// controller, a motion preference as the desktop would give it, the about dialog's licences,
// and one window of 1080 × 800 that has been shown and made active.

#include <QQuickItem>
#include <QQuickView>
#include <QString>
#include <memory>

#include "platform/motion_preference.h"
#include "presentation/converter_screen_model.h"
#include "presentation/notices/licence_model.h"
#include "presentation/notices/licence_registry.h"
#include "tests/application/workflow_driver.h"

struct ShownScreen {
    ShownScreen(WorkflowDriver& driver, brenmoor::presentation::LicenceRegistry& registry,
                bool reduced_motion);

    // Loads the screen into the window, shows it and waits until it is active; false when it
    // does not get there, with the screen's reason in `error` where it has one.
    bool show(QString& error);

    // The screen's item of this object name, anywhere or inside `parent`; a test cannot go on
    // without it.
    QQuickItem* item(const char* name) const;
    QQuickItem* childItem(const char* parent, const char* name) const;
    // A click at the middle of the named item.
    void click(const char* name);
    // Presses Tab until `target` has the keyboard, as a person would.
    void tabTo(QQuickItem* target);

    // Declared in the order they are made, so the window goes before what its screen reads.
    std::unique_ptr<brenmoor::presentation::ConverterScreenModel> model;
    std::unique_ptr<brenmoor::platform::MotionPreference> motion;
    std::unique_ptr<brenmoor::presentation::LicenceModel> licences;
    std::unique_ptr<QQuickView> view;
};
