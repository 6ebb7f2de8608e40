/*
 * Filters the window's close events, swallowing them while an unsaved result awaits an answer, and
 * closes the window itself once the answer allows it.
 */
#include "main/close_asks_first.h"

#include <QEvent>
#include <QPointer>
#include <QWindow>

#include "application/conversion_controller.h"

namespace brenmoor::app {

CloseAsksFirst::CloseAsksFirst(QWindow& window, application::ConversionController& controller)
    : QObject(&window), window_(window), controller_(controller) {
    window.installEventFilter(this);
}

bool CloseAsksFirst::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &window_ || event->type() != QEvent::Close) return false;
    if (given_ || !controller_.hasUnsavedResult()) return false;
    event->ignore();
    if (asking_) return true;
    asking_ = true;
    controller_.confirmClosing([self = QPointer<CloseAsksFirst>(this)](bool mayClose) {
        if (!self) return;
        self->asking_ = false;
        if (!mayClose) return;
        // Set before close(), which sends a new close event through this filter; unset, it would
        // ask again.
        self->given_ = true;
        self->window_.close();
    });
    return true;
}

}  // namespace brenmoor::app
