/*
 * Turns a left click, Space or a direct activate() call into the activated signal, tracking the
 * press in down_. A press emits pressed; its release emits released and then activates. Losing the
 * mouse grab or the focus ends the press with released but without activation. Name, description
 * and enabled changes are also announced to assistive technology.
 */
#include "presentation/tap_target.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QQuickWindow>

namespace brenmoor::presentation {

TapTarget::TapTarget(QQuickItem* parent) : QQuickItem(parent) {
    setAcceptedMouseButtons(Qt::LeftButton);
    setActiveFocusOnTab(true);
}

void TapTarget::setAccessibleName(const QString& name) {
    if (accessibleName_ == name) return;
    accessibleName_ = name;
    emit accessibleNameChanged();
    // The property signal serves QML bindings; the event below is for screen readers and is
    // skipped when none is listening.
    if (QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
}

void TapTarget::setAccessibleDescription(const QString& description) {
    if (accessibleDescription_ == description) return;
    accessibleDescription_ = description;
    emit accessibleDescriptionChanged();
    if (QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&event);
    }
}

void TapTarget::activate() {
    if (isEnabled()) emit activated();
}

void TapTarget::mousePressEvent(QMouseEvent* event) {
    setDown(true);
    emit pressed(event->position());
    // Accepting the press makes this item the mouse grabber, so the release or the ungrab comes
    // back here.
    event->accept();
}

void TapTarget::mouseReleaseEvent(QMouseEvent* event) {
    const bool inside = contains(event->position());
    // Read before setDown clears it. Dragging out and letting go outside emits released but does
    // not activate, which lets the user back out of a click.
    const bool wasDown = down_;
    setDown(false);
    emit released();
    if (wasDown && inside) activate();
    event->accept();
}

void TapTarget::mouseUngrabEvent() {
    // After an ordinary release down_ is already false, so a following ungrab does not emit
    // released twice.
    if (!down_) return;
    setDown(false);
    emit released();
}

void TapTarget::keyPressEvent(QKeyEvent* event) {
    if (event->key() != Qt::Key_Space || event->modifiers() != Qt::NoModifier) {
        return QQuickItem::keyPressEvent(event);
    }
    // Holding Space repeats the key event; repeats are accepted but start no second press.
    if (!event->isAutoRepeat() && !down_) {
        setDown(true);
        // A key has no press point: the ink spreads from the middle.
        emit pressed(QPointF(width() / 2, height() / 2));
    }
    event->accept();
}

void TapTarget::keyReleaseEvent(QKeyEvent* event) {
    // Modifiers are not tested here, unlike on the press, so a Space let go with Shift held still
    // ends the press.
    if (event->key() != Qt::Key_Space || event->isAutoRepeat()) {
        return QQuickItem::keyReleaseEvent(event);
    }
    const bool wasDown = down_;
    setDown(false);
    if (wasDown) {
        emit released();
        activate();
    }
    event->accept();
}

void TapTarget::focusInEvent(QFocusEvent* event) {
    QQuickItem::focusInEvent(event);
    const Qt::FocusReason reason = event->reason();
    // Tab, Backtab and shortcuts count as keyboard focus; focus given for another reason shows no
    // ring.
    setKeyboardFocus(reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                     reason == Qt::ShortcutFocusReason);
}

void TapTarget::focusOutEvent(QFocusEvent* event) {
    QQuickItem::focusOutEvent(event);
    // The Space release would go to the newly focused item, so the press has to end now.
    if (down_) {
        setDown(false);
        emit released();
    }
    setKeyboardFocus(false);
}

void TapTarget::itemChange(ItemChange change, const ItemChangeData& value) {
    QQuickItem::itemChange(change, value);
    if (change != ItemEnabledHasChanged) return;
    // A disabled target takes no focus and holds no press.
    setActiveFocusOnTab(value.boolValue);
    if (!value.boolValue) setDown(false);
    if (QAccessible::isActive()) {
        QAccessible::State changed;
        // This marks which state bit changed, not its new value, so it is true for enabling as
        // well as disabling.
        changed.disabled = true;
        QAccessibleStateChangeEvent event(this, changed);
        QAccessible::updateAccessibility(&event);
    }
}

void TapTarget::setDown(bool down) {
    if (down_ == down) return;
    down_ = down;
    emit downChanged();
}

void TapTarget::setKeyboardFocus(bool focus) {
    if (keyboardFocus_ == focus) return;
    keyboardFocus_ = focus;
    emit keyboardFocusChanged();
}

}  // namespace brenmoor::presentation
