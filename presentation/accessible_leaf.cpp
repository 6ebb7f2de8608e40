/*
 * Answers accessibility queries about one Qt Quick item from its live state: ancestors, geometry,
 * visibility and attached Accessible properties. The item may be destroyed before its node, so it
 * is checked before each use, and a lost item gives an empty or invalid answer.
 */
#include "presentation/accessible_leaf.h"

#include <QQmlContext>
#include <QQmlProperty>
#include <QQuickWindow>

namespace brenmoor::presentation {

QWindow* AccessibleLeaf::window() const {
    return item_ ? item_->window() : nullptr;
}

QAccessibleInterface* AccessibleLeaf::parent() const {
    if (!item_) return nullptr;
    for (QQuickItem* up = item_->parentItem(); up != nullptr; up = up->parentItem()) {
        if (QAccessibleInterface* node = QAccessible::queryAccessibleInterface(up)) {
            if (node->role() != QAccessible::NoRole) return node;
        }
    }
    return QAccessible::queryAccessibleInterface(item_->window());
}

QString AccessibleLeaf::text(QAccessible::Text kind) const {
    if (kind == QAccessible::Name) return attached("name");
    if (kind == QAccessible::Description) return attached("description");
    return {};
}

QRect AccessibleLeaf::rect() const {
    // Screen coordinates come from the window, so an item outside one has an empty rectangle.
    if (!item_ || !item_->window()) return {};
    // The item's own rectangle: a text input's bounding rectangle is that of its text.
    const QRectF scene = item_->mapRectToScene(QRectF(0, 0, item_->width(), item_->height()));
    return QRect(item_->window()->mapToGlobal(scene.topLeft().toPoint()), scene.size().toSize());
}

QAccessible::State AccessibleLeaf::shownState() const {
    QAccessible::State state;
    if (!item_) {
        state.invalid = true;
        return state;
    }
    // isVisible() already counts hidden ancestors; opacity() is the item's own value.
    state.invisible = !item_->isVisible() || qFuzzyIsNull(item_->opacity()) || !item_->window() ||
                      !item_->window()->isVisible();
    return state;
}

QVariant AccessibleLeaf::attachedValue(const char* name) const {
    if (!item_) return {};
    // The item's QML context is needed to resolve the attached type's name through its imports.
    const QQmlProperty property(item_, QStringLiteral("Accessible.") + QLatin1String(name),
                                qmlContext(item_));
    return property.read();
}

}  // namespace brenmoor::presentation
