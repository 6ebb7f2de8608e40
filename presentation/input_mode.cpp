/*
 * Tracks whether the latest press came from a key or a pointer, by filtering the application's
 * events and signalling only when the answer changes.
 */
#include "presentation/input_mode.h"

#include <QCoreApplication>
#include <QEvent>

namespace brenmoor::presentation {

InputMode::InputMode(QObject* parent) : QObject(parent) {
    // The application object must exist before this runs.
    QCoreApplication::instance()->installEventFilter(this);
}

bool InputMode::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress:
            set(true);
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::TouchBegin:
        case QEvent::TabletPress:
            set(false);
            break;
        default:
            break;
    }
    // The base filter returns false, so the event still reaches its receiver.
    return QObject::eventFilter(watched, event);
}

void InputMode::set(bool keyboard) {
    if (keyboard == keyboard_) return;
    keyboard_ = keyboard;
    emit keyboardChanged();
}

}  // namespace brenmoor::presentation
